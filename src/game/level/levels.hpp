#pragma once
// The level table: one row per level with everything that tells the eight
// levels apart - its wave script and boss entrance, its boss class, its
// scenery and its single-level spawner. wave_script(), scenery_of() and
// single_level_row() are views of this table; a ninth level is one row.
#include <string_view>

#include "game/bosses/boss_kinds.hpp"
#include "game/core/kind_ids.hpp"
#include "game/core/settings_keys.hpp"
#include "game/level/cenario.hpp"
#include "game/level/ondas.hpp"

// A level's single-level spawner and the scene it plays in.
struct single_level_member {
    std::string_view name;       // for log lines and dumps; empty: the level has none
    std::string_view scene;      // the scene it plays in
    eng::int_setting score_key;  // zeroed before the first frame
    bool scenery;                // switches its particle layers and the camera background
    bool classic_layers;         // its classic-colour particle layers too (else the scene's cenario does)
};

struct level_row {
    int fase;
    level_script script;         // waves and the boss's entrance
    boss_id boss;                // the boss class (its `ganhou` is the spawner's level-won flag)
    level_scenery scenery;
    single_level_member solo;
};

// The row of level 1..8; null outside that range.
const level_row* level_of(int fase);
// The single-level member that plays level `fase` (1 to 6 and 8); null for
// the others.
const single_level_member* single_level_row(int fase);
