// The world's frame loop: a displayed frame runs the ticks real time asks
// for, and each tick is one pass of input, pending starts, fixed steps,
// updates, routines, component stepping, drawing and the end of the frame
// (destroys, then a scene change).
#include "platform/world.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.hpp"

namespace eng {

namespace {
// Songs looked up ahead of use are made this many samples of notes a frame:
// about a millisecond of work, so slices never show as a stall.
constexpr std::size_t clip_slice_samples = audio_sample_rate;
} // namespace

void world::run_frame(float real_dt) {
    if (!(real_dt >= 0)) real_dt = 0;  // also catches NaN
    const float capped = std::min(real_dt, time.max_delta);
    if (!(time.tick > 0)) {
        run_step(capped, true);
        return;
    }
    // Ticks run as real time asks for them. A tick may come a fifth of one
    // early, owed back by the next frames: a display's frames that jitter
    // about 1/60 s still run one tick each. (Not a round fraction, so no
    // common display rate lands a tick on the edge.)
    tick_owed_ += capped;
    const double slack = time.tick * 0.22;
    int ticks = 0;
    while (tick_owed_ + slack >= time.tick && ticks < max_ticks_per_frame) {
        tick_owed_ -= time.tick;
        ++ticks;
    }
    if (ticks == max_ticks_per_frame) tick_owed_ = std::min(tick_owed_, 0.0);  // a stall owes nothing
    // Drawn once, after the last tick: the picture shows where things ended.
    for (int i = 0; i < ticks; ++i) run_step(time.tick, i == ticks - 1);
}

void world::run_tick() { run_step(time.tick, true); }

void world::run_step(float dt, bool draw) {
    if (tick_hook) tick_hook();
    time.unscaled_delta = dt;
    float scale = time.time_scale >= 0 ? time.time_scale : 0;
    time.delta = time.unscaled_delta * scale;
    time.game_time += time.delta;
    time.unscaled_time += time.unscaled_delta;
    ++time.frame;

    apply_events();
    if (service_tick) service_tick(time.unscaled_delta);
    run_starts();
    run_pointer();
    run_fixed_steps();
    run_updates();
    run_routines();
    run_components();
    if (draw && render_hook) render_hook();
    res.make_some(clip_slice_samples);
    end_of_frame();
    if (end_frame_hook) end_frame_hook();
}

void world::run_starts() {
    // By handle: an entry whose object was freed since is simply skipped.
    std::vector<behaviour*> due;
    due.reserve(pending_starts_.size());
    for (const pending_start& p : pending_starts_) {
        scene_object* o = get(p.id);
        if (!o || p.index >= static_cast<int>(o->components_.size())) continue;
        if (behaviour* b = o->components_[static_cast<std::size_t>(p.index)]->as_behaviour()) {
            b->start_pending_ = false;
            due.push_back(b);
        }
    }
    pending_starts_.clear();
    for (std::size_t i = 0; i < due.size(); ++i) {
        behaviour* b = due[i];
        // One switched off before its start is queued again by
        // enable_behaviour when it comes back.
        if (b->started_ || !b->enabled() || !b->owner_->active_in_hierarchy()) continue;
        b->started_ = true;
        b->start();
    }
}

void world::run_updates() {
    for_each_behaviour([](behaviour& b) { b.update(); });
}

void world::end_of_frame() {
    // Delayed destroys that came due.
    for (std::size_t i = 0; i < delayed_destroys_.size();) {
        if (delayed_destroys_[i].at <= time.game_time) {
            if (scene_object* o = get(delayed_destroys_[i].id)) destroy(*o);
            delayed_destroys_[i] = delayed_destroys_.back();
            delayed_destroys_.pop_back();
        } else {
            ++i;
        }
    }
    // on_destroy may queue more; keep going until the queue is empty.
    while (!destroy_queue_.empty()) {
        std::vector<object_id> batch;
        batch.swap(destroy_queue_);
        for (object_id id : batch)
            if (scene_object* o = get(id)) free_object(*o);
    }
    if (freed_since_pruned_) prune_freed();
    if (scene_pending_) {
        scene_pending_ = false;
        std::string name = pending_scene_;
        load_scene_now(name);
    }
    if (storage) store.flush(*storage, log);
}

} // namespace eng
