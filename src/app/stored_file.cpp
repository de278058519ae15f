/*
 * Opens a player's file by clearing away a cut-short save, reading once, and letting the read's
 * status decide whether the caller gets storage.
 */
#include "app/stored_file.hpp"

namespace eng {

std::unique_ptr<file_storage> open_stored(const std::string& path, std::size_t max_bytes, const char* what,
                                          std::vector<std::string>& log) {
    auto file = std::make_unique<file_storage>(path, max_bytes);
    if (file->remove_leftover_temporary())
        log.push_back(std::string(what) + ": removed '" + file->target() + ".tmp', left by a save that was cut short");
    file->read();
    switch (file->last_status()) {
        case read_status::ok:
        // A missing file is no failure, so it is handed back without a log line.
        case read_status::missing: return file;
        case read_status::too_large:
            log.push_back(std::string(what) + ": not loaded: " + file->last_error() + "; starting afresh");
            file->keep_before_next_write();
            return file;
        case read_status::not_regular:
        case read_status::failed: break;
    }
    log.push_back(std::string(what) + ": could not read: " + file->last_error() +
                  "; playing on without saving it, so it is kept as it is");
    // Without a storage object the caller has nothing to write through, which keeps the unreadable
    // file untouched.
    return nullptr;
}

} // namespace eng
