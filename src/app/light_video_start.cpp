/*
 * Sets up to two environment variables ahead of the video start and takes them out again
 * afterwards. The constructor acts only when DISPLAY is set, and either step leaves things alone
 * when the player has a setting of their own. A flag for each variable records that it was set
 * here, and restore() unsets just those. The shortened Compose table is a memory file that the
 * variable names by descriptor number, so the descriptor has to stay open until restore().
 */
#include "app/light_video_start.hpp"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace eng {

namespace {

// A variable set to nothing counts as unset, so an empty LC_ALL falls through to LC_CTYPE.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// An unreadable file gives an empty string, which the callers take as a table with no entries.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The right side of the first "key: value" line of a table whose key (or,
// with by_value, whose value) is `wanted`; the other side is returned.
std::string look_up(const std::string& table, std::string_view wanted, bool by_value) {
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::string_view l = trim(line);
        if (l.empty() || l.front() == '#') continue;
        const std::size_t colon = l.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view key = trim(l.substr(0, colon)), value = trim(l.substr(colon + 1));
        if ((by_value ? value : key) == wanted) return std::string(by_value ? key : value);
    }
    return {};
}

} // namespace

std::string light_video_start::dead_key_pairs(const std::string& compose_text) {
    std::string out;
    std::istringstream lines(compose_text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("<dead_")) continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        // Counts the keys before the colon by their opening brackets: dead_acute and then a make
        // 2, so the line is kept, while a third key drops it.
        int keys = 0;
        for (std::size_t i = 0; i < colon; ++i) keys += line[i] == '<';
        if (keys == 2) out += line + '\n';
    }
    return out;
}

std::string light_video_start::compose_file_for(const std::string& dir, const std::string& locale) {
    std::string name = look_up(read_text(dir + "/locale.alias"), locale, false);
    if (name.empty()) name = locale;
    // This table is searched by its right side: the line "en_US.UTF-8/Compose: en_US.UTF-8" gives
    // the file en_US.UTF-8/Compose for that locale.
    const std::string file = look_up(read_text(dir + "/compose.dir"), name, true);
    return file.empty() ? std::string() : dir + "/" + file;
}

light_video_start::light_video_start() {
    if (!env("DISPLAY")) return;  // only X's start reads either
    shorten_compose_table();
    skip_absent_session_bus();
}

void light_video_start::shorten_compose_table() {
    if (env("XCOMPOSEFILE")) return;
    if (const char* home = env("HOME"); home && exists(std::string(home) + "/.XCompose")) return;
    const char* locale = env("LC_ALL");
    if (!locale) locale = env("LC_CTYPE");
    if (!locale) locale = env("LANG");
    const char* dir = env("XLOCALEDIR");
    const std::string file = compose_file_for(dir ? dir : "/usr/share/X11/locale", locale ? locale : "C");
    if (file.empty()) return;
    const std::string pairs = dead_key_pairs(read_text(file));
    if (pairs.empty()) return;
    // In memory, for this process alone: nothing to clean up on disk.
    table_fd_ = ::memfd_create("compose-dead-keys", MFD_CLOEXEC);
    if (table_fd_ < 0) return;
    // A short write would leave a cut table, so it counts as a failure: the descriptor is closed
    // and XCOMPOSEFILE stays as it was.
    if (::write(table_fd_, pairs.data(), pairs.size()) != static_cast<ssize_t>(pairs.size())) {
        ::close(table_fd_);
        table_fd_ = -1;
        return;
    }
    ::setenv("XCOMPOSEFILE", ("/proc/self/fd/" + std::to_string(table_fd_)).c_str(), 1);
    compose_set_ = true;
}

void light_video_start::skip_absent_session_bus() {
    if (env("DBUS_SESSION_BUS_ADDRESS")) return;
    // libdbus looks here before it launches a bus of its own.
    if (const char* run = env("XDG_RUNTIME_DIR"); run && exists(std::string(run) + "/bus")) return;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/no-session-bus", 1);
    bus_set_ = true;
}

void light_video_start::restore() {
    // Unsetting loses no value of the player's, because each flag goes up only after env() found
    // the variable unset or empty.
    if (compose_set_) ::unsetenv("XCOMPOSEFILE");
    if (bus_set_) ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Cleared so that the destructor, coming after an explicit restore(), does not unset a
    // variable set since.
    compose_set_ = bus_set_ = false;
    if (table_fd_ >= 0) ::close(table_fd_);
    table_fd_ = -1;
}

} // namespace eng
