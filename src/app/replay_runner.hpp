#pragma once
// The headless runner's --replay: the run played again as fast as it goes,
// its report, and --verify's verdict.
#include "app/command_line.hpp"

namespace eng {

// Exit code: 0; 3 when --verify finds the run does not play out as claimed;
// 2 for a replay that cannot be read (one line printed).
int run_replay_headless(const command_line& cl);

} // namespace eng
