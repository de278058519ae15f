/*
 * Turns a request path into an answer holding a file's bytes, its headers and a status. The path
 * is decoded and vetted by safe_relative_path(), then opened relative to the directory descriptor
 * that web_root holds for its lifetime, and read whole into memory. file() goes on to look for a
 * compressed copy and to compare entity tags, while read() stops at the plain bytes. Every failure
 * to vet, open or read the plain file looks the same to the client: a 404 from file(), nothing
 * from read().
 */
#include "server/web_root.hpp"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace srv {
namespace {

// Larger than any file of the build (the wasm is a few MiB).
constexpr off_t max_file_bytes = 64 << 20;

struct fd_owner {
    int fd = -1;
    ~fd_owner() {
        if (fd >= 0) ::close(fd);
    }
};

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Opens `rel` beneath the directory. RESOLVE_BENEATH refuses "..", absolute
// links and links that climb out, in the kernel and at the moment of the
// open; where openat2 is missing every component is opened without
// following links, so no link at all is followed.
int open_beneath(int dir_fd, const std::string& rel) {
    open_how how{};
    // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer;
    // read_beneath() then turns the FIFO away by its type.
    how.flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, dir_fd, rel.c_str(), &how, sizeof how);
    // Only ENOSYS leads to the walk below. Any other error is the kernel's verdict on this path,
    // and trying again another way would sidestep it.
    if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
    int at = dir_fd;
    // Owns the directory reached so far, never dir_fd itself, which belongs to the caller.
    fd_owner held;
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = rel.find('/', from);
        const std::string part = rel.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        const bool last = slash == std::string::npos;
        // For "assets/app.js" the first pass opens "assets" as a directory and the second opens
        // "app.js" relative to it.
        const int next = ::openat(at, part.c_str(),
                                  O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | (last ? 0 : O_DIRECTORY));
        if (next < 0 || last) return next;
        // The previous directory is closed only now because the openat above still needed it as
        // its starting point.
        if (held.fd >= 0) ::close(held.fd);
        held.fd = at = next;
        from = slash + 1;
    }
}

// A regular file's bytes and identity; nothing for anything else (a
// directory, a FIFO, a device) or a file too large to be ours.
struct opened_file {
    std::string bytes;
    struct stat info {};
};

std::optional<opened_file> read_beneath(int dir_fd, const std::string& rel) {
    fd_owner f{open_beneath(dir_fd, rel)};
    if (f.fd < 0) return std::nullopt;
    opened_file out;
    // The checks use fstat on the open descriptor, not a path, so they describe the very file that
    // is read even if the name is replaced meanwhile. The limit of 64 << 20 is 67108864 bytes, and
    // a file of exactly that size passes.
    if (::fstat(f.fd, &out.info) != 0 || !S_ISREG(out.info.st_mode) || out.info.st_size > max_file_bytes)
        return std::nullopt;
    // Opened without blocking, so a FIFO never held the thread; reads block again.
    ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
    out.bytes.resize(static_cast<std::size_t>(out.info.st_size));
    std::size_t got = 0;
    // A read may return fewer bytes than asked, so the loop goes on until the size from fstat is
    // reached, the file ends or an error other than EINTR occurs. Bytes appended after the fstat
    // are not read.
    while (got < out.bytes.size()) {
        const ssize_t n = ::read(f.fd, out.bytes.data() + got, out.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.bytes.resize(got);  // a file cut short meanwhile: what is there
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 may have.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Strong for one file's bytes as sent: its inode, size and change time,
// and the coding, since each coding's bytes differ.
std::string etag_of(const struct stat& st, std::string_view coding) {
    char text[96];
    // Inode 0x1a2, size 4096 and time 0x65f00000 with 5 ns give "1a2-1000-65f00000.000000005-br"
    // for the br copy, quotes included. The quotes are part of the tag, as etag_matches() compares
    // it whole.
    std::snprintf(text, sizeof text, "\"%llx-%llx-%llx.%09ld%s%.*s\"", static_cast<unsigned long long>(st.st_ino),
                  static_cast<unsigned long long>(st.st_size), static_cast<unsigned long long>(st.st_mtim.tv_sec),
                  static_cast<long>(st.st_mtim.tv_nsec), coding.empty() ? "" : "-", static_cast<int>(coding.size()),
                  coding.data());
    return text;
}

bool etag_matches(std::string_view if_none_match, std::string_view etag) {
    while (!if_none_match.empty()) {
        const auto comma = if_none_match.find(',');
        std::string_view one = trimmed(if_none_match.substr(0, comma));
        if (one == "*") return true;
        if (one.starts_with("W/")) one.remove_prefix(2);  // a weak comparison, as If-None-Match asks
        if (one == etag) return true;
        if (comma == std::string_view::npos) break;
        if_none_match.remove_prefix(comma + 1);
    }
    return false;
}

struct content_type {
    std::string_view extension;
    std::string_view type;
};

constexpr content_type content_types[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".txt", "text/plain; charset=utf-8"},
};

struct coding {
    std::string_view name;
    std::string_view suffix;
};

// The smaller first.
constexpr coding codings[] = {{"br", ".br"}, {"gzip", ".gz"}};

// Marked no-store so that a refusal is not kept by a cache and served after the file has appeared.
web_answer refusal(int status, std::string_view why) {
    web_answer a;
    a.status = status;
    a.body = why;
    a.cache_control = "no-store";
    return a;
}

} // namespace

// The checks run on the decoded text, so "%2e%2e/x" is refused just as "../x" is, and "a%2Fb"
// counts as two segments. Decoding happens once: "%252e" becomes the literal name "%2e". The
// caller must strip the leading slash, since "/app.js" starts with an empty segment and is
// refused.
std::optional<std::string> safe_relative_path(std::string_view encoded) {
    std::string decoded;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        char c = encoded[i];
        if (c == '%') {
            // Both digits must be there: "%4" has size 2, so at i = 0 the test 2 >= 2 refuses it,
            // while "%41" passes.
            if (i + 2 >= encoded.size()) return std::nullopt;
            const int hi = hex_value(encoded[i + 1]), lo = hex_value(encoded[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
        }
        // A NUL would cut the name short when it reaches the system calls as a C string, so the
        // name opened would differ from the name checked.
        if (c == '\0' || c == '\\') return std::nullopt;
        decoded += c;
    }
    // This comes before the segment checks, so "docs/" becomes "docs/index.html" and its trailing
    // slash is not taken for an empty segment.
    if (decoded.empty() || decoded.back() == '/') decoded += "index.html";
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = decoded.find('/', from);
        const std::string_view part =
            std::string_view(decoded).substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        // Empty (an absolute path or "//"), ".", "..", hidden files alike.
        if (part.empty() || part.front() == '.') return std::nullopt;
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return decoded;
}

std::string_view content_type_of(std::string_view name) {
    const auto dot = name.rfind('.');
    // A dot that belongs to a directory is no extension: in "a.b/readme" a slash follows the last
    // dot, so the generic type is returned.
    if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) return "application/octet-stream";
    const std::string extension = lower(name.substr(dot));
    for (const content_type& t : content_types)
        if (t.extension == extension) return t.type;
    return "application/octet-stream";
}

// An entry naming the coding outweighs "*", wherever each stands. With "gzip;q=0, *" gzip is
// refused and br is allowed through the star. Names in the header are lowered before comparing, so
// `coding` must be given in lower case. An empty header allows nothing.
bool accepts_encoding(std::string_view header, std::string_view coding) {
    bool star = false, named = false, refused = false;
    while (!header.empty()) {
        const auto comma = header.find(',');
        std::string_view item = header.substr(0, comma);
        header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
        const auto semi = item.find(';');
        const std::string name = lower(trimmed(item.substr(0, semi)));
        bool zero = false;
        if (semi != std::string_view::npos) {
            std::string_view params = trimmed(item.substr(semi + 1));
            if (params.starts_with("q=") || params.starts_with("Q=")) {
                const std::string_view q = trimmed(params.substr(2));
                // A weight is zero when it has only zeros and dots: "0" and "0.000" refuse, "0.5"
                // does not. Other weights are not ranked; the order of the codings table decides.
                zero = !q.empty() && q.find_first_not_of("0.") == std::string_view::npos;
            }
        }
        if (name == coding) {
            named = true;
            refused = zero;
        } else if (name == "*" && !zero) {
            star = true;
        }
    }
    return named ? !refused : star;
}

web_root::web_root(const std::string& dir) {
    dir_fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The errno text tells the operator why the directory failed to open.
    if (dir_fd_ < 0) throw std::runtime_error("--web-root " + dir + ": " + std::strerror(errno));
}

web_root::~web_root() {
    if (dir_fd_ >= 0) ::close(dir_fd_);
}

std::optional<std::string> web_root::read(std::string_view path) const {
    const auto rel = safe_relative_path(path);
    if (!rel) return std::nullopt;
    auto f = read_beneath(dir_fd_, *rel);
    if (!f) return std::nullopt;
    return std::move(f->bytes);
}

// The plain file must exist even when a compressed copy will be sent: it supplies the content
// type, the decoded length and the time the copy is held against.
web_answer web_root::file(std::string_view path, std::string_view accept_encoding,
                          std::string_view if_none_match) const {
    const auto rel = safe_relative_path(path);
    if (!rel) return refusal(404, "no such file");
    const auto plain = read_beneath(dir_fd_, *rel);
    if (!plain) return refusal(404, "no such file");
    web_answer a;
    a.content_type = std::string(content_type_of(*rel));
    std::optional<opened_file> sent;
    std::string_view used;
    for (const coding& c : codings) {
        if (!accepts_encoding(accept_encoding, c.name)) continue;
        // A copy up to one second older still counts: with the file at second 100, a copy from 99
        // is sent and one from 98 is passed over for the next coding.
        sent = read_beneath(dir_fd_, *rel + std::string(c.suffix));
        // A copy older than its file is one a rebuild left behind.
        if (sent && sent->info.st_mtim.tv_sec >= plain->info.st_mtim.tv_sec - 1) {
            used = c.name;
            break;
        }
        // Dropping the rejected copy matters, since `sent` being set is what selects the tag and
        // the body below.
        sent.reset();
    }
    // The tag comes from the file whose bytes go out, so a rebuilt compressed copy gets a new tag
    // even if the plain file stayed the same.
    const struct stat& st = sent ? sent->info : plain->info;
    const std::string etag = etag_of(st, used);
    a.headers.emplace_back("ETag", etag);
    // Sent with the plain bytes too, so a shared cache does not hand one client's coding to
    // another that cannot read it.
    a.headers.emplace_back("Vary", "Accept-Encoding");
    a.headers.emplace_back("X-Content-Type-Options", "nosniff");
    // The page's loading bar: how long the file is once decoded.
    a.headers.emplace_back("X-Decoded-Length", std::to_string(plain->bytes.size()));
    if (!used.empty()) a.headers.emplace_back("Content-Encoding", std::string(used));
    // The comparison comes after the headers are filled in, so a 304 still carries the tag and
    // Vary, but no body or content type.
    if (etag_matches(if_none_match, etag)) {
        a.status = 304;
        a.content_type.clear();
        return a;
    }
    a.body = sent ? std::move(sent->bytes) : std::move(plain->bytes);
    return a;
}

} // namespace srv
