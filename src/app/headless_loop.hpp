#pragma once
// The headless runner's frames, each of --dt: the scripted events due and
// the autopilot's move go first, then the requests in flight settle, the
// frame runs, and the sound, the dumps and the screenshot due are taken.
// It stops after its frames, at the screenshot, at the end of the
// autopilot's campaign or at the menu's quit. The run counters and the
// screenshot look at each frame as it is drawn; their time is not counted
// as the game's.
#include <chrono>
#include <optional>

#include "app/command_line.hpp"
#include "app/run_report.hpp"
#include "app/scene_dumps.hpp"
#include "app/sound_capture.hpp"
#include "game/bot/autopilot.hpp"
#include "game/bot/run_counters.hpp"
#include "platform/input_script.hpp"
#include "platform/services/services.hpp"

namespace eng {

class game_session;

// The menu's quit, as on the desktop: the run ends after that frame.
class run_exit final : public app_exit {
public:
    void quit() override { asked = true; }
    bool asked = false;
};

class headless_loop {
public:
    headless_loop(const command_line& cl, game_session& session, const input_script& script, scene_dumps& dumps,
                  const run_exit& quit);
    headless_loop(const headless_loop&) = delete;
    headless_loop& operator=(const headless_loop&) = delete;
    ~headless_loop();

    // Runs the frames; false when the screenshot could not be written (the
    // line has been printed).
    bool run();
    // Wall time is the runner's to read: it counts what comes after the frames.
    const loop_totals& totals() const { return totals_; }
    double seconds_since_start() const;
    const run_counters& counters() const { return counters_; }
    const sound_capture& sound() const { return sound_; }

private:
    void push_due_events();
    void run_one_frame();
    void on_draw();
    bool run_is_over() const;

    const command_line& cl_;
    game_session& session_;
    const input_script& script_;
    scene_dumps& dumps_;
    const run_exit& quit_;
    std::chrono::steady_clock::time_point start_;
    std::optional<autopilot> bot_;
    run_counters counters_;
    sound_capture sound_;
    loop_totals totals_;
    std::size_t next_event_ = 0;
    double t_ = 0;
    bool shoot_ = false;      // this frame is the screenshot's
    bool shot_failed_ = false;
    double watch_cost_ = 0;   // seconds the draw hook took this frame
};

} // namespace eng
