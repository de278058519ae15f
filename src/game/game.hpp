#pragma once
#include "platform/setting_key.hpp"

// Puts the game into a world: its scenes and resources.
namespace eng {
class world;
struct view_style;
} // namespace eng

struct install_options {
    bool load_assets = true;  // art, font and sound; off for quick engine checks
};

void install_game(eng::world& w, install_options opt = {});

// The scene a player starts on.
const char* start_scene_name();

// The game's version as replays carry it: a replay of another version is
// refused, since the same input may play out otherwise. Raise it whenever
// a change moves what a run does.
const char* game_version();

// The palette the game draws in: the classic colours when the player chose them.
bool classic_colours(const eng::world& w);
// How the picture of `shown` is drawn: its palette, and the comfort the
// player chose in their own settings (a watched run's world keeps none).
eng::view_style view_style_of(const eng::world& shown, const eng::world& player);
// A comfort setting: 1 on, 0 off, anything else its default.
bool comfort_on(const eng::world& player, const eng::int_setting& key);
