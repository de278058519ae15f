#pragma once
// The seven single-level spawners together, for whoever needs them all.
#include "game/level/single_level/respawinimigo.hpp"
#include "game/level/single_level/respawinimigo2.hpp"
#include "game/level/single_level/respawinimigo3.hpp"
#include "game/level/single_level/respawinimigo4.hpp"
#include "game/level/single_level/respawinimigo5.hpp"
#include "game/level/single_level/respawinimigo6.hpp"
#include "game/level/single_level/respawinimigo8.hpp"

// Puts every spawner's statics back to their process-start values.
void reset_spawner_statics();
