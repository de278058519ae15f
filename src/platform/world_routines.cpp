// The world's timed sequences (routines resumed once a frame) and its
// delayed calls by name.
#include "platform/world.hpp"

#include <algorithm>

namespace eng {

void world::start_routine(behaviour& owner, routine r) {
    routine::handle_type h = r.release();
    if (!h) return;
    if (!owner.owner_ || !owner.owner_->active_in_hierarchy()) {
        // As engines do: a routine cannot start on an inactive object.
        log.write("routine: not started, \"" + (owner.owner_ ? owner.owner_->name : std::string("?")) +
                  "\" is inactive");
        h.destroy();
        return;
    }
    h.promise().scheduler = this;
    routines_.push_back({h, &owner, owner.owner_->id_, false});
    // Run it to its first wait now. The vector may grow meanwhile, so the
    // entry is found again by its handle afterwards.
    running_stack_.push_back(h);
    h.resume();
    running_stack_.pop_back();
    for (std::size_t i = routines_.size(); i-- > 0;) {
        if (routines_[i].handle != h) continue;
        if (routines_[i].killed || h.done()) {
            h.destroy();
            routines_.erase(routines_.begin() + static_cast<long>(i));
        }
        break;
    }
}

void world::kill_routines_of(const scene_object& obj) {
    for (std::size_t i = 0; i < routines_.size();) {
        routine_entry& r = routines_[i];
        if (r.owner_id == obj.id_ && !r.killed) {
            r.killed = true;
        }
        ++i;
    }
    // Frames that are not running now can go at once.
    for (std::size_t i = 0; i < routines_.size();) {
        routine_entry& r = routines_[i];
        if (r.killed && !is_running(r.handle)) {
            r.handle.destroy();
            routines_.erase(routines_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

void world::stop_routines(const behaviour& owner) {
    for (routine_entry& r : routines_)
        if (r.owner == &owner) r.killed = true;
    if (owner.owner_) {
        // Reuse the sweep; it only frees killed entries.
        std::erase_if(routines_, [this](routine_entry& r) {
            if (!r.killed || is_running(r.handle)) return false;
            r.handle.destroy();
            return true;
        });
    }
}

bool world::is_running(routine::handle_type h) const {
    for (routine::handle_type s : running_stack_)
        if (s == h) return true;
    return false;
}

void world::run_routines() {
    // Resume every routine whose wait is over. Routines started during this
    // pass are already past their first step and wait for the next frame.
    std::vector<routine::handle_type> snapshot;
    snapshot.reserve(routines_.size());
    for (const routine_entry& r : routines_) snapshot.push_back(r.handle);
    for (routine::handle_type h : snapshot) {
        auto it = std::find_if(routines_.begin(), routines_.end(),
                               [h](const routine_entry& r) { return r.handle == h; });
        if (it == routines_.end() || it->killed) continue;
        routine_wait& wt = h.promise().wait;
        if (wt.set_in_frame == time.frame) continue;
        bool ready = false;
        switch (wt.type) {
            case routine_wait::kind::none:
            case routine_wait::kind::next_frame: ready = true; break;
            case routine_wait::kind::seconds: ready = time.game_time >= wt.until_time - 1e-9; break;
            case routine_wait::kind::until: ready = !wt.condition || wt.condition(); break;
        }
        if (!ready) continue;
        wt = {};
        running_stack_.push_back(h);
        h.resume();
        running_stack_.pop_back();
        auto again = std::find_if(routines_.begin(), routines_.end(),
                                  [h](const routine_entry& r) { return r.handle == h; });
        if (again != routines_.end() && (again->killed || h.done())) {
            h.destroy();
            routines_.erase(again);
        }
    }
    // Delayed calls that came due.
    for (std::size_t i = 0; i < invokes_.size();) {
        if (invokes_[i].at <= time.game_time + 1e-9) {
            std::function<void()> fn = std::move(invokes_[i].fn);
            invokes_.erase(invokes_.begin() + static_cast<long>(i));
            if (fn) fn();
        } else {
            ++i;
        }
    }
}

void world::invoke(behaviour& owner, std::string name, float delay, std::function<void()> fn) {
    invokes_.push_back({&owner, owner.owner_ ? owner.owner_->id_ : object_id{}, std::move(name),
                        time.game_time + std::max(0.0f, delay), std::move(fn)});
}

void world::cancel_invoke(const behaviour& owner, std::string_view name) {
    std::erase_if(invokes_, [&](const invoke_entry& e) { return e.owner == &owner && e.name == name; });
}

bool world::is_invoking(const behaviour& owner, std::string_view name) const {
    for (const invoke_entry& e : invokes_)
        if (e.owner == &owner && e.name == name) return true;
    return false;
}

} // namespace eng
