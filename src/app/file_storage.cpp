#include "app/file_storage.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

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

std::string parent_dir(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes the rename itself durable. Some file systems refuse to sync a
// directory; the file is already safe then, so this is best effort.
void sync_dir(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

bool file_storage::fail(const std::string& what) {
    last_error_ = what + " '" + path_ + "': " + std::strerror(errno);
    return false;
}

std::optional<std::string> file_storage::read() {
    std::FILE* f = std::fopen(path_.c_str(), "rb");
    if (!f) {
        if (errno == ENOENT) last_error_.clear();
        else fail("cannot open");
        return std::nullopt;
    }
    std::string text;
    char buf[16384];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    const bool bad = std::ferror(f) != 0;
    std::fclose(f);
    if (bad) {
        fail("cannot read");
        return std::nullopt;
    }
    last_error_.clear();
    return text;
}

bool file_storage::write(std::string_view contents) {
    const std::string tmp = path_ + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
    if (std::rename(tmp.c_str(), path_.c_str()) != 0) {
        fail("cannot replace");
        ::unlink(tmp.c_str());
        return false;
    }
    sync_dir(parent_dir(path_));
    last_error_.clear();
    return true;
}

} // namespace eng
