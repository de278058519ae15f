#pragma once
// The ids of the game's families: the rows of the enemy and boss tables, and
// the number of levels. The tables themselves are in their subsystems.

// Row order of the enemy table; each kind's class names its row.
enum class enemy_id {
    inimigo1, inimigo2, inimigo3, inimigo4, inimigo4b, inimigo5, inimigo5b,
    inimigo6, inimigo6b, inimigo7, inimigo8, inimigo9, inimigo9b, inimigo9c,
};
constexpr int enemy_kind_count = 14;

// Row order of the boss table; each boss's class names its row.
enum class boss_id { boss1, boss2, boss3, boss4, boss5, boss6, boss7, boss8 };
constexpr int boss_count = 8;

constexpr int level_count = 8;
