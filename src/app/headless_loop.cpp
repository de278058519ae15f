/*
 * Drives the game frame by frame in simulated time and measures what the frames cost. The run loop
 * sets up each frame, and the world's render hook calls back into on_draw in the middle of it, so
 * the two share state through members: shoot_ tells the hook to take the picture, and watch_cost_
 * tells run_one_frame how much time to leave out.
 */
#include "app/headless_loop.hpp"

#include <algorithm>
#include <chrono>

#include "app/argument_checks.hpp"
#include "app/game_session.hpp"
#include "app/screenshot.hpp"
#include "platform/camera.hpp"

namespace eng {

namespace {

using clock_type = std::chrono::steady_clock;

// The longest a frame waits for the requests in flight: their own time-outs end them sooner.
constexpr int online_settle_ms = 70000;

double seconds_since(clock_type::time_point t0) {
    return std::chrono::duration<double>(clock_type::now() - t0).count();
}

// Without a camera the world's origin is the middle of the screen, at 36 pixels a unit with y
// pointing up: (2, 1) lands 72 pixels right of the centre and 36 above it.
vec2 world_to_screen(world& w, vec2 p) {
    if (camera* cam = w.main_camera()) return cam->world_to_screen({p.x, p.y, 0});
    return {screen_width * 0.5f + p.x * 36, screen_height * 0.5f - p.y * 36};
}

} // namespace

headless_loop::headless_loop(const command_line& cl, game_session& session, const input_script& script,
                             scene_dumps& dumps, const run_exit& quit)
    : cl_(cl), session_(session), script_(script), dumps_(dumps), quit_(quit) {
    if (cl.bot) bot_.emplace();
    totals_.peak_objects = session.w.object_count();
    session.w.render_hook = [this] { on_draw(); };
}

// The hook captured this, so it must not outlive the loop.
headless_loop::~headless_loop() { session_.w.render_hook = nullptr; }

void headless_loop::on_draw() {
    const auto t0 = clock_type::now();
    counters_.observe(session_.w);
    if (shoot_ && !write_screenshot(session_.host, cl_.screenshot_file)) {
        print_error("cannot write screenshot \"" + cl_.screenshot_file + "\"");
        shot_failed_ = true;
    }
    watch_cost_ = seconds_since(t0);
}

// Stops at the first event not yet due, so the script has to be in time order. The slack covers
// rounding in t_: ten steps of 0.1 add up to just under 1, and an event at 1.0 must still be due
// then.
void headless_loop::push_due_events() {
    while (next_event_ < script_.events.size() && script_.events[next_event_].t <= t_ + 1e-9) {
        scripted_event e = script_.events[next_event_++];
        if (e.world_point) e.event.position = world_to_screen(session_.w, e.event.position);
        session_.host.push(std::move(e.event));
    }
}

void headless_loop::run_one_frame() {
    // Cleared first, so a frame that draws nothing does not subtract the previous frame's cost.
    watch_cost_ = 0;
    const auto t0 = clock_type::now();
    session_.host.run_frame(static_cast<float>(cl_.dt));
    const double cost = seconds_since(t0) - watch_cost_;
    totals_.update_total += cost;
    totals_.update_max = std::max(totals_.update_max, cost);
    totals_.peak_objects = std::max(totals_.peak_objects, session_.w.object_count());
}

bool headless_loop::run_is_over() const { return (bot_ && bot_->finished()) || quit_.asked; }

double headless_loop::seconds_since_start() const { return seconds_since(start_); }

bool headless_loop::run() {
    const long frames = frames_to_run(cl_);
    const double dt = cl_.dt;
    bool shot_taken = false;
    start_ = clock_type::now();
    long frame = 0;
    for (; frame < frames; ++frame) {
        push_due_events();
        if (bot_) bot_->play(session_.w);
        // Simulated time runs far ahead of the clock: each frame first lets
        // the requests in flight finish, so the game meets their answers
        // as a player meets quick ones.
        session_.settle_network(online_settle_ms);
        // Picks the frame that reaches the asked time: with dt 0.5 and a screenshot at 2, that is
        // the one starting at 1.5. It must be set before the frame runs, since on_draw reads it.
        shoot_ = cl_.screenshot_at && !shot_taken && t_ + dt >= *cl_.screenshot_at - 1e-9;
        run_one_frame();
        t_ += dt;
        if (!cl_.audio_out.empty()) sound_.after_frame(session_.w, dt);
        dumps_.write_due(session_.host.shown(), t_);
        if (shoot_) {
            shot_taken = true;
            // break skips the loop's own increment, so the frame just run is counted here: leaving
            // at index 3 means 4 frames.
            ++frame;
            break;
        }
        if (run_is_over()) {
            ++frame;
            break;
        }
    }
    totals_.frames = frame;
    totals_.sim_seconds = t_;
    return !shot_failed_;
}

} // namespace eng
