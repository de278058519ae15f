/*
 * Maps each item to a fixed file name in the data directory and turns file errors into plain
 * results: a failed read gives nullopt, a failed write false. New content is built in a .tmp file
 * beside the target, so a failure before the rename leaves the previous item as it was.
 */
#include "app/online_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/regular_file.hpp"

namespace eng {

namespace {

// Far more than a sign-in or a replay the server takes.
constexpr std::size_t max_item_bytes = std::size_t{4} << 20;

// Writes through a temporary with the given mode, then renames over.
bool write_file(const std::string& path, std::string_view bytes, mode_t mode) {
    std::string tmp = path + ".tmp";
    // The mode counts only when the file is created and is cut by the umask; fchmod then sets it
    // exactly, also on a leftover temporary.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) return false;
    ::fchmod(fd, mode);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        // write may take fewer bytes than asked, so the next turn starts where this one stopped.
        done += static_cast<std::size_t>(n);
    }
    bool ok = ::fsync(fd) == 0;
    // close stands first in the condition so that it runs even after a failed fsync.
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

} // namespace

std::string online_files::path(item which) const {
    return dir_ + (which == item::account ? "/online_account.json" : "/online_post.ppr");
}

std::optional<std::string> online_files::read(item which) {
    file_read r = read_regular_file(path(which), max_item_bytes);
    if (r.status != read_status::ok) return std::nullopt;
    return std::move(r.text);
}

bool online_files::write(item which, std::string_view bytes) {
    return write_file(path(which), bytes, which == item::account ? 0600 : 0644);
}

void online_files::remove(item which) { ::unlink(path(which).c_str()); }

} // namespace eng
