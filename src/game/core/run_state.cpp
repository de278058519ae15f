/*
 * Sizes the three per-row vectors from the table counts; the header's accessors index them without
 * bounds checks.
 */
#include "game/core/run_state.hpp"

#include "game/bosses/boss_kinds.hpp"
#include "game/enemies/enemy_kinds.hpp"
#include "game/level/levels.hpp"

run_state::run_state()
    : solo(static_cast<std::size_t>(level_count)),
      enemies(static_cast<std::size_t>(enemy_kind_count)),
      bosses(static_cast<std::size_t>(boss_count)) {}
