#pragma once
// The browser build, served from a directory (--web-root): files by their
// path under it, with their content type, the brotli or gzip copy beside a
// file when the client accepts it, and an ETag to revalidate against (the
// build's names carry no version, so every answer says no-cache: a rebuild
// is seen at once, an unchanged file costs a 304).
//
// Nothing outside the directory is ever opened: the path is decoded once,
// and a segment that is empty, "." or "..", starts with a dot, or holds a
// NUL or a backslash is refused before the file system is asked; the file
// is then opened beneath the directory's own descriptor, so a symbolic link
// that leads out of it (or any link, where the kernel cannot tell) is
// refused too.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace srv {

struct web_answer {
    int status = 200;
    std::string content_type;
    std::string body;
    // Extra header lines: Content-Encoding, ETag, Vary, X-Decoded-Length ...
    std::vector<std::pair<std::string, std::string>> headers;
    std::string cache_control = "no-cache";
};

class web_root {
public:
    // Throws std::runtime_error when `dir` is not a directory that can be read.
    explicit web_root(const std::string& dir);
    ~web_root();
    web_root(const web_root&) = delete;
    web_root& operator=(const web_root&) = delete;

    // `path` as the client sent it (percent-encoded, no query), relative to
    // the directory; empty or ending in '/' means the index.html there.
    web_answer file(std::string_view path, std::string_view accept_encoding, std::string_view if_none_match) const;
    // A file's bytes as they are (never an encoded copy); nothing when it
    // cannot be served.
    std::optional<std::string> read(std::string_view path) const;

private:
    int dir_fd_ = -1;
};

// The decoded segments of a request path, or nothing when it is one that
// could leave the directory or name a hidden file (see above).
std::optional<std::string> safe_relative_path(std::string_view encoded);

// The content type served for a file name.
std::string_view content_type_of(std::string_view name);

// Whether an Accept-Encoding header allows `coding` ("br", "gzip"); q=0 refuses.
bool accepts_encoding(std::string_view header, std::string_view coding);

} // namespace srv
