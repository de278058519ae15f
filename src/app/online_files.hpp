#pragma once
// The online clients' items as files in the data directory, kept as the
// settings are (stored_file.hpp):
//   online_account.json  the player id and token of each server's sign-in
//                        (mode 0600: the token is the player's key)
//   online_post.ppr      the replay of the run that made the high score,
//                        while it waits to be posted
// Each is written to a temporary beside it, synced and renamed over; a
// temporary left by a kill is removed when the files are opened. A file
// that is not one (a FIFO, a directory) or cannot be read is left as it
// is and not written; one too large, or one the clients find damaged, is
// kept beside itself as NAME.damaged-<UTC time> with a log line.
#include <memory>
#include <string>
#include <vector>

#include "app/file_storage.hpp"
#include "game/services/online_storage.hpp"
#include "platform/debug_log.hpp"

namespace eng {

class online_files final : public online_storage {
public:
    // Opens both files; what that finds goes to the log.
    online_files(const std::string& data_dir, debug_log& log);
    std::optional<std::string> read(item which) override;
    bool write(item which, std::string_view bytes) override;
    void remove(item which) override;
    void set_aside(item which, std::string_view why) override;

private:
    file_storage* file(item which) { return files_[static_cast<std::size_t>(which)].get(); }
    debug_log& log_;
    std::unique_ptr<file_storage> files_[2];  // null: there, but not ours to touch
};

} // namespace eng
