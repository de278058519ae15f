#pragma once
// Watching the player's kept best run (or a leaderboard entry's) from the menu. The run plays on a
// world of its own that stores nothing (no progress, high score or
// leaderboard), with the level's own HUD and run state; the player's world
// waits at the menu meanwhile, untouched, and comes back as it was when the
// run ends or the back key leaves it. Its controls are watch_controls below.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "game/host/run_keeper.hpp"
#include "platform/input_state.hpp"
#include "platform/raster/draw_list.hpp"
#include "platform/services/services.hpp"
#include "platform/world.hpp"

namespace eng { class font; struct framebuffer; }
class replay_player;

class run_watch final : public eng::run_viewer {
public:
    // The player's world, for its log.
    explicit run_watch(eng::world& player);
    ~run_watch() override;

    // Where the runs are kept; null: none are (the button stays hidden).
    void use_keeper(run_keeper* keeper) { keeper_ = keeper; }

    bool has_best_run() override;
    void watch_best_run() override { asked_ = true; }
    void watch_run(std::vector<std::uint8_t> file) override {
        asked_file_ = std::move(file);
        asked_ = true;
    }

    // After each frame of the player's world: starts a watch asked for in it.
    void frame_done();
    bool active() const { return player_run_ != nullptr; }
    // Plays the watched run on for real_seconds of the front-end's time
    // and draws it once (play_watched); back to the menu when it is over.
    void advance(double real_seconds, const std::function<void()>& draw);
    // The player's input while watching: the controls above, and nothing
    // of it reaches either world. False when not watching.
    bool take(const eng::input_event& e);
    // The watched run's world; only while active().
    eng::world& shown();
    const replay_player& player() const { return *player_run_; }

private:
    void begin();
    void end();

    eng::world& player_;
    run_keeper* keeper_ = nullptr;
    std::unique_ptr<replay_player> player_run_;
    bool asked_ = false;
    std::optional<std::vector<std::uint8_t>> asked_file_;  // the run asked for, else the best
    bool leave_ = false;
};

// The controls of a run being watched, shared by the menu's watch and the
// window's --replay: a tap on the bar along the foot ("MENU", "PAUSE" or
// "PLAY", the speed) does what it says, a tap elsewhere, space or Enter
// pauses, the right arrow (or D) plays 2x, 4x and 1x again, the back key
// leaves; a hidden page or a window left pauses. True when the player
// leaves.
bool watch_controls(replay_player& p, const eng::input_event& e);

// One frame of any watch (the menu's, the window's --replay): the run plays
// on for real_seconds without drawing itself, then draw() shows it once,
// paused or not, so that its marks follow the controls at once.
void play_watched(replay_player& p, double real_seconds, const std::function<void()>& draw);

// The marks over a watched run: "REPLAY" (and "PAUSED") under the HUD's
// score, and the bar of controls along the foot.
void draw_watch_marks(const replay_player& p, eng::draw_list& out, const eng::font& f, bool classic);
