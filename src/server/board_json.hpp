#pragma once
// A board entry as the API answers it and the export writes it.
#include "server/board_periods.hpp"
#include "server/leaderboard_store.hpp"

#include <nlohmann/json.hpp>

namespace srv {

// {"player_id", "player_name", "rank", "score", "run_id", "version"}, and
// "time_ms" on a level board.
inline nlohmann::json entry_json(const board_entry& e, const board_def* board) {
    nlohmann::json j = {{"player_id", e.player_id}, {"player_name", e.player_name}, {"rank", e.rank},
                        {"score", e.score}, {"run_id", e.run_id},
                        {"version", e.version ? nlohmann::json(*e.version) : nlohmann::json(nullptr)}};
    if (board && board->level > 0) j["time_ms"] = e.time_ms;
    return j;
}

} // namespace srv
