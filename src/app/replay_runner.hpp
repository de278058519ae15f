#pragma once
// Replay files on the desktop, and the headless runner's --replay: the run
// played again as fast as it goes, its report, and --verify's verdict.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.hpp"

namespace eng {

// Written beside the path and renamed over it, like the settings.
bool write_replay_file(const std::string& path, const std::vector<std::uint8_t>& bytes);
// The file's bytes; nullopt (and *error) when it cannot be read.
std::optional<std::vector<std::uint8_t>> read_replay_file(const std::string& path, std::string* error);

// Exit code: 0; 3 when --verify finds the run does not play out as claimed;
// 2 for a replay that cannot be read (one line printed).
int run_replay_headless(const command_line& cl);

} // namespace eng
