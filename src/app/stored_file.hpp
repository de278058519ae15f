#pragma once
// The player's files as a session opens them (the settings, the local
// leaderboard): damage is logged and kept aside, and a file that cannot be
// read is never saved over.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/file_storage.hpp"

namespace eng {

// Keeps the player's file safe when it exists but could not be read: the
// game plays on from memory and never overwrites it.
class read_only_guard final : public settings_storage {
public:
    std::optional<std::string> read() override { return std::nullopt; }
    bool write(std::string_view) override { return true; }
};

// A stored file, opened for the session: a temporary left by a save that was
// cut short is removed, and a file too large to be ours is treated as
// damaged (kept aside before the first save). Null, logged, when the file
// is there but cannot be read (not a regular file, no permission): then
// nothing may save over it.
std::unique_ptr<file_storage> open_stored(const std::string& path, std::size_t max_bytes, const char* what,
                                          std::vector<std::string>& log);

} // namespace eng
