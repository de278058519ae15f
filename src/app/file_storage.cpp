#include "app/file_storage.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/damaged_copies.hpp"
#include "app/data_dir.hpp"

namespace eng {

namespace {

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Makes the rename itself durable. Some file systems refuse to sync a
// directory; the file is already safe then, so this is best effort.
void sync_dir(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Where a link points, one step, relative to the link's own directory.
std::string link_destination(const std::string& link) {
    char buf[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), buf, sizeof buf - 1);
    if (n <= 0) return link;
    std::string to(buf, static_cast<std::size_t>(n));
    if (to.front() == '/') return to;
    return parent_dir(link) + "/" + to;
}

} // namespace

bool file_storage::fail(const std::string& what) {
    last_error_ = what + " '" + path_ + "': " + std::strerror(errno);
    return false;
}

std::string file_storage::target() const {
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path_;
    if (char* real = ::realpath(path_.c_str(), nullptr)) {
        std::string out(real);
        std::free(real);
        return out;
    }
    // A link to a file not made yet: the first save makes it.
    return link_destination(path_);
}

std::optional<std::string> file_storage::read() {
    file_read r = read_regular_file(path_, max_bytes_);
    last_status_ = r.status;
    last_error_ = r.error.empty() ? std::string() : "'" + path_ + "' " + r.error;
    if (r.status != read_status::ok) return std::nullopt;
    return std::move(r.text);
}

bool file_storage::remove_leftover_temporary() {
    const std::string tmp = target() + ".tmp";
    struct stat st {};
    if (::lstat(tmp.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(tmp.c_str()) == 0;
}

bool file_storage::keep_aside(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return true;  // gone: nothing left to lose
    std::string why;
    const std::string copy = keep_damaged_copy(target, std::time(nullptr), &why);
    if (copy.empty()) {
        last_error_ = "cannot keep the damaged '" + path_ + "' aside: " + why;
        return false;
    }
    if (log_) log_->write("kept the damaged file '" + path_ + "' as '" + copy + "' before saving over it");
    keep_ = false;
    return true;
}

bool file_storage::write(std::string_view contents) {
    const std::string dest = target();
    struct stat st {};
    if (::stat(dest.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        last_error_ = "'" + path_ + "' is not a regular file, so it is not replaced";
        return false;
    }
    if (keep_ && !keep_aside(dest)) return false;
    const std::string tmp = dest + ".tmp";
    // Whatever sits at the temporary's name (a leftover, a planted FIFO or
    // link) goes first: the temporary is always a new file of our own.
    ::unlink(tmp.c_str());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode_));
    if (fd < 0) return fail("cannot create temporary file for");
    // The data must be on disk before the rename makes it the real file.
    if (!write_all(fd, contents) || ::fsync(fd) != 0) {
        fail("cannot write temporary file for");
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        fail("cannot close temporary file for");
        ::unlink(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), dest.c_str()) != 0) {
        fail("cannot replace");
        ::unlink(tmp.c_str());
        return false;
    }
    sync_dir(parent_dir(dest));
    last_error_.clear();
    return true;
}

} // namespace eng
