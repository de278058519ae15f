#pragma once
// What an operator runs on the database instead of serving it:
//
//   --reverify  plays every stored run again with this build. A run of
//               another game version stays as it is, shown with its
//               version; a run that no longer verifies is reported and
//               marked (its entries stay); a check this build could not
//               finish (its wall-clock limit) is reported and left unmarked.
//   --export    writes every board (each kept period of the weekly and daily
//               ones) as JSON lines, one entry a line, best first.
#include "server/leaderboard_store.hpp"
#include "server/replay_verifier.hpp"
#include "server/server_options.hpp"

#include <cstddef>
#include <ostream>

namespace srv {

struct reverify_report {
    std::size_t runs = 0;
    std::size_t verified = 0;
    std::size_t other_version = 0;  // kept, with their version
    std::size_t failed = 0;         // no longer verify: marked
    std::size_t not_checked = 0;    // the check did not finish
};

// Checks on `threads` threads at once, each run's replay read when its
// check starts; a line on `log` for every run that did not verify, and a
// last line with the counts.
reverify_report reverify_runs(leaderboard_store& store, const replay_verifier& verifier, const replay_limits& limits,
                              int threads, std::ostream& log);

// Each line: {"board", "period" (weekly and daily), "rank", "player_id",
// "player_name", "score", "run_id", "version", "time_ms" (level boards)},
// with "recheck" where --reverify found the run no longer verifies;
// read from the database `page` entries at a time.
void export_boards(leaderboard_store& store, std::ostream& out, int page = 1000);

// What `--reverify` and `--export` run: opens the store of `options`
// (running its migrations), does the task and returns the exit status: 0,
// 3 when a run no longer verifies, 1 when the database fails (said on `log`).
int run_operator_task(const server_options& options, std::ostream& out, std::ostream& log);

} // namespace srv
