#pragma once
// The seven single-level spawners together, for whoever needs them all.
#include "game/core/type_list.hpp"
#include "game/level/single_level/respawinimigo.hpp"
#include "game/level/single_level/respawinimigo2.hpp"
#include "game/level/single_level/respawinimigo3.hpp"
#include "game/level/single_level/respawinimigo4.hpp"
#include "game/level/single_level/respawinimigo5.hpp"
#include "game/level/single_level/respawinimigo6.hpp"
#include "game/level/single_level/respawinimigo8.hpp"

// The family in level order: the scenes come from it; each member's name
// and scene are in its level's row (levels.hpp).
using spawner_types = type_list<respawinimigo, respawinimigo2, respawinimigo3, respawinimigo4, respawinimigo5,
                                respawinimigo6, respawinimigo8>;
