#pragma once
// What makes two posted replays "the same run": the run itself (where it
// starts, each frame's length, every input, what it claims), not the
// settings it was played with. A replay downloaded from the board and
// posted again with only a setting changed is the same run and counts once.
#include <string>
#include <string_view>

namespace srv {

// Hex SHA-256 of the run in `replay`; of the bytes as they are when they
// are not a replay at all (such a post is refused by the check anyway).
std::string run_digest(std::string_view replay, std::size_t max_bytes);

} // namespace srv
