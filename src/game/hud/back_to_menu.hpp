#pragma once
// Leaving a level for the menu, by the back key or the pause panel's menu
// button: the time scale and the sound a pause took come back first, so
// the menu never runs frozen after a level left while paused.
#include "platform/world.hpp"

inline void back_to_menu(eng::world& w) {
    w.time.time_scale = 1;
    w.audio_volume = 1;
    w.load_scene("menu");
}
