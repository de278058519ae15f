#include "game/core/run_state.hpp"

#include "game/level/levels.hpp"

run_state::run_state() : solo(static_cast<std::size_t>(level_count)) {}
