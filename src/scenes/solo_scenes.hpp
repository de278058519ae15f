#pragma once
// The single-level scenes "fase1_solo", "fase2" ... "fase6" and "fase8":
// each a full level scene (ship, HUD, pause, limits, music, the level's
// scenery in both colour modes) whose level is played by its own
// single-level spawner on "respawinimigo" instead of the level director.
// No scene change of the game leads to them; `--scene NAME` starts them.
#include "platform/world.hpp"

// Registers the seven scenes by name.
void register_solo_scenes(eng::world& w);
// Builds the single-level scene of level `fase` (1 to 6 or 8) into the world.
void build_solo_scene(eng::world& w, int fase);
