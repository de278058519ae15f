#pragma once
// A stored file that did not load cleanly is never simply saved over: the
// game first keeps it beside itself as NAME.damaged-<UTC time>, where the
// player (or a tool) can still get at what it held. Only the newest few
// such copies are kept; older ones are removed.
#include <ctime>
#include <string>

namespace eng {

constexpr int max_damaged_copies = 3;

// "DIR/settings.txt" at 2026-12-25 08:30:12 UTC gives
// "DIR/settings.txt.damaged-20261225T083012Z".
std::string damaged_copy_name(const std::string& path, std::time_t utc);

// Keeps the file at path, as it is now, under damaged_copy_name (a hard
// link where the file system allows, else a copy), then removes the oldest
// copies past max_damaged_copies. Returns the copy's path, or empty with
// the reason in *error.
std::string keep_damaged_copy(const std::string& path, std::time_t utc, std::string* error);

} // namespace eng
