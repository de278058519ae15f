#pragma once
// A settings_storage backed by one file. Writes go to PATH.tmp, are synced,
// then renamed over PATH, so a crash leaves the old or the new file whole.
// Used for any such file (settings, leaderboard), hence the full path.
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings_store.hpp"

namespace eng {

class file_storage final : public settings_storage {
public:
    explicit file_storage(std::string path) : path_(std::move(path)) {}

    // nullopt when the file does not exist or cannot be read (see last_error).
    std::optional<std::string> read() override;
    bool write(std::string_view contents) override;

    const std::string& path() const { return path_; }
    // Why the last read or write failed; empty after a success.
    const std::string& last_error() const { return last_error_; }

private:
    bool fail(const std::string& what);

    std::string path_;
    std::string last_error_;
};

} // namespace eng
