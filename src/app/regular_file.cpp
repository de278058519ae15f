/*
 * Reads a whole file into memory or says why not, as a status and a phrase that reads on from the
 * file's name. The checks go from cheap to certain: kind and size by path, kind again on the open
 * descriptor, then the size once more as the bytes arrive. Text is handed back only with status
 * ok; a failure partway replaces the whole result.
 */
#include "app/regular_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

const char* kind_of(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

file_read refused(read_status status, std::string error) {
    file_read r;
    r.status = status;
    r.error = std::move(error);
    return r;
}

file_read not_regular(mode_t mode) {
    return refused(read_status::not_regular, std::string("is ") + kind_of(mode) + ", not a regular file");
}

file_read too_large(std::size_t max_bytes) {
    return refused(read_status::too_large,
                   "is larger than " + std::to_string(max_bytes) + " bytes, more than such a file holds");
}

} // namespace

file_read read_regular_file(const std::string& path, std::size_t max_bytes) {
    // Looked at before opening: opening some devices does something.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // A missing file gets its own status and no phrase, so a caller can word that case itself.
        if (errno == ENOENT) return refused(read_status::missing, "");
        return refused(read_status::failed, std::string("cannot be looked at: ") + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) return not_regular(st.st_mode);
    // A file of exactly max_bytes passes. The size reported here can be too small, as for files
    // under /proc that report 0, so the read loop counts for itself.
    if (static_cast<unsigned long long>(st.st_size) > max_bytes) return too_large(max_bytes);

    // Non-blocking, and checked again once open: it may have been swapped since.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // The file can vanish between stat and open, which still counts as missing.
        if (errno == ENOENT) return refused(read_status::missing, "");
        return refused(read_status::failed, std::string("cannot be opened: ") + std::strerror(errno));
    }
    file_read r;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return not_regular(st.st_mode);
    }
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal arrived before any data did; nothing was lost, so the read is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r = refused(read_status::failed, std::string("cannot be read: ") + std::strerror(errno));
            break;
        }
        if (n == 0) {
            r.status = read_status::ok;
            break;
        }
        // A file that grows while it is read is held to the same bound.
        if (r.text.size() + static_cast<std::size_t>(n) > max_bytes) {
            // With max_bytes 20000, a first read of 16384 bytes is kept; a second of 4000 would
            // make 20384, so the result becomes an error and the text so far is dropped.
            r = too_large(max_bytes);
            break;
        }
        r.text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return r;
}

} // namespace eng
