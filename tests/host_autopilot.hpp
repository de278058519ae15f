#pragma once
// The autopilot flying a game host at 60 frames a second, for tests that
// need a run of the real game to record, keep or watch.
#include <functional>

#include "game/bot/autopilot.hpp"
#include "game/host/game_host.hpp"

// Plays up to `frames` frames, stopping early once `done` says so.
inline void autopilot_frames(game_host& host, int frames, const std::function<bool()>& done = {}) {
    autopilot bot;
    for (int f = 0; f < frames && !(done && done()); ++f) {
        bot.play(host.w);
        host.run_frame(1.0f / 60);
    }
}

// Starts the host at the menu and lets the autopilot press level 1, as a
// player enters a level: a run recorded from a level scene loaded straight
// away starts where no player can, and is refused.
inline void enter_level_from_menu(game_host& host) {
    host.start("menu");
    autopilot_frames(host, 60 * 30, [&host] { return host.recording(); });
}
