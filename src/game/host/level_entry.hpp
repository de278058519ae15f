#pragma once
// Where a level run starts from, as a replay keeps it: the world's clocks,
// random states and input, the settings that change play, and what the game
// carries into a level from the scenes before (the interstitial manager and
// its timer, the ad network's state, the score).
#include <string>
#include <string_view>

#include "platform/replay/replay.hpp"

class local_services;
namespace eng { class world; }

// The level scenes a player's run can start in: the campaign's, entered
// from the menu, the end screens' retry and its own. The single-level
// scenes are reached by no scene change of the game.
bool is_entry_scene(std::string_view scene);

// Called as the level scene is about to be built.
void capture_level_entry(const eng::world& w, const local_services& local, std::string_view scene,
                         eng::replay& out);
// Puts a fresh world where capture_level_entry found its own; the caller
// then loads the scene. False with *error for a value it cannot read.
bool restore_level_entry(eng::world& w, local_services& local, const eng::replay& r, std::string* error);
