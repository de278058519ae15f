#pragma once
// The ids of the boss table's rows and the number of levels. The tables
// themselves are in their subsystems; the enemy kinds' ids come from their
// table (game/enemies/enemy_kinds.hpp).

// Row order of the boss table; each boss's class names its row.
enum class boss_id { boss1, boss2, boss3, boss4, boss5, boss6, boss7, boss8 };
constexpr int boss_count = 8;

constexpr int level_count = 8;
