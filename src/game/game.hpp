#pragma once
// Puts the game into a world: its scenes, resources and statics.
namespace eng { class world; }

struct install_options {
    bool load_assets = true;  // art, font and sound; off for quick engine checks
};

void install_game(eng::world& w, install_options opt = {});

// The scene a player starts on.
const char* start_scene_name();
