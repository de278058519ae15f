#pragma once
// The level table: one row per level with everything that tells the levels
// apart - its keys (whose "faseN" names its menu button and its scene), its
// tune, its wave script and boss entrance, its boss, its scenery and its
// single-level spawner. The level count, the menu's level buttons, the
// level scenes and the music's choice all read it; wave_script(),
// scenery_of() and single_level_row() are views of it.
//
// To add one (a ninth level):
//   1. its row in levels.cpp: its keys as literals ({"fase9"}, {"estrelas9"},
//      {"score9"}), its tune, its script, a boss of boss_kinds, its scenery
//      lists (and, if it has a single-level scene, its member);
//   2. its art and tune: the sprites and "v2/fundo9" under assets/;
//   3. its waves: `level9` in wave_scripts.hpp.
// The menu shows its button, the campaign plays it after the eighth and the
// results keep its keys. The level before opens it only if that level's
// boss has it as its unlock key (boss_kinds.hpp).
#include <string_view>

#include "game/bosses/boss_kinds.hpp"
#include "game/core/settings_keys.hpp"
#include "game/level/cenario.hpp"
#include "game/level/ondas.hpp"

// A level's single-level spawner and the scene it plays in.
struct single_level_member {
    std::string_view name;       // for log lines and dumps; empty: the level has none
    std::string_view scene;      // the scene it plays in
    bool scenery;                // switches its particle layers and the camera background
    bool classic_layers;         // its classic-colour particle layers too (else the scene's cenario does)
};

struct level_row {
    int fase;
    keys::level_keys keys;       // "faseN", "estrelasN", "scoreN"
    std::string_view tune;       // its music, "v2/fundoN"
    level_script script;         // waves and the boss's entrance
    boss_id boss;                // its boss (whose `ganhou` is the spawner's level-won flag)
    level_scenery scenery;
    single_level_member solo;
};

// How many levels the table has.
extern const int level_count;

// The row of level 1..level_count; null outside that range.
const level_row* level_of(int fase);
// The level whose "faseN" key names `name` (its menu button, its scene);
// 0 for none.
int level_named(std::string_view name);
// The single-level member that plays level `fase`; null for a level
// without one.
const single_level_member* single_level_row(int fase);
