#pragma once
// A settings_storage backed by one file. Writes go to a temporary beside it
// (PATH.tmp), are synced, then renamed over it, so a crash leaves the old or
// the new file whole. Used for any such file (settings, leaderboard), hence
// the full path.
//
// - Reads take only a regular file of at most max_bytes (see regular_file.hpp).
// - A PATH that is a symbolic link keeps its link: the file it points to is
//   the one replaced (its temporary sits beside it).
// - A file that did not load cleanly is kept aside before the first write
//   over it (see damaged_copies.hpp), once asked to with keep_before_next_write.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "app/regular_file.hpp"
#include "platform/debug_log.hpp"
#include "platform/settings_store.hpp"

namespace eng {

class file_storage final : public settings_storage {
public:
    static constexpr std::size_t default_max_bytes = std::size_t{4} << 20;

    explicit file_storage(std::string path, std::size_t max_bytes = default_max_bytes)
        : path_(std::move(path)), max_bytes_(max_bytes) {}

    // nullopt when the file does not exist or was not read (see last_status
    // and last_error).
    std::optional<std::string> read() override;
    bool write(std::string_view contents) override;

    // Before the next write replaces the file, keep it as it is now beside
    // itself (and say where in the log, when one is given). A write whose
    // copy cannot be made fails, so nothing is lost.
    void keep_before_next_write() { keep_ = true; }
    bool keeps_before_next_write() const { return keep_; }
    // Where notes of kept files go; the log must stay while this is written to.
    void log_to(debug_log& log) { log_ = &log; }

    // Permission bits of the files written from now on (0644 unless told).
    void write_mode(unsigned mode) { mode_ = mode; }

    // Removes a temporary left by a save that was cut short; true if one was there.
    bool remove_leftover_temporary();

    const std::string& path() const { return path_; }
    // The file a write replaces: path(), or where the link at path() points.
    std::string target() const;
    read_status last_status() const { return last_status_; }
    // Why the last read or write failed; empty after a success.
    const std::string& last_error() const { return last_error_; }

private:
    bool fail(const std::string& what);
    bool keep_aside(const std::string& target);

    std::string path_;
    std::size_t max_bytes_;
    read_status last_status_ = read_status::ok;
    std::string last_error_;
    bool keep_ = false;
    unsigned mode_ = 0644;
    debug_log* log_ = nullptr;
};

} // namespace eng
