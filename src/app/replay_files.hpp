#pragma once
// Replay files on the desktop: --record, --replay and the runs the window keeps.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// Written beside the path and renamed over it, like the settings.
bool write_replay_file(const std::string& path, const std::vector<std::uint8_t>& bytes);
// The file's bytes; nullopt (and *error) when it cannot be read.
std::optional<std::vector<std::uint8_t>> read_replay_file(const std::string& path, std::string* error);

} // namespace eng
