#pragma once
// Attract mode: the autopilot plays campaign after campaign while a label
// at the foot of the screen says DEMO. The front-end keeps the run on a
// store of its own in memory, so nothing of it reaches the player's
// progress, high score, leaderboard or settings, and hands every input of
// the player to take(): the first touch or key ends the demo, which lets go
// of the autopilot's finger, takes the label away and loads the menu.
#include "game/bot/autopilot.hpp"
#include "platform/handle.hpp"
#include "platform/input_state.hpp"
#include "platform/world.hpp"

class demo_mode {
public:
    // Shows the label; the autopilot plays from the next play() on.
    void begin(eng::world& w);
    // Before every frame while the demo runs.
    void play(eng::world& w);
    // The player's input while the demo runs: none of it reaches the game.
    // True when the demo took it; a touch or key going down ends the demo
    // (ended() then says so once, for the front-end to switch stores).
    bool take(const eng::input_event& e);
    // Ends the demo: back to the menu (at the end of the coming frame),
    // with time running and sound up.
    void end(eng::world& w);
    // True once, before the menu's first frame after end(): the moment to
    // take up the player's store. Not earlier, so that the demo's level
    // cannot write its score into it in its last frame.
    bool menu_reached(const eng::world& w);

    bool running() const { return running_; }
    // The player asked to play: the front-end calls end().
    bool wants_to_end() const { return running_ && asked_; }

    static constexpr const char* label_name = "demo_label";

private:
    autopilot bot_{autopilot_options{.loop = true}};
    eng::object_ref label_;
    bool running_ = false;
    bool asked_ = false;
    bool leaving_ = false;  // end() asked for the menu, not yet reached
};
