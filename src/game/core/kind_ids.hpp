#pragma once
// The number of levels. The enemy kinds' and bosses' ids come from their
// tables (game/enemies/enemy_kinds.hpp, game/bosses/boss_kinds.hpp).


constexpr int level_count = 8;
