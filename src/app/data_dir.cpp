/*
 * Picks the directory the game stores its files in and makes sure it exists. The choice depends
 * only on the two strings given to data_dir_for, so it can be worked out for an environment other
 * than the process's own; default_data_dir supplies the real one. The rest are path helpers for
 * code that writes files.
 */
#include "app/data_dir.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace eng {

namespace {
constexpr const char* app_dir_name = "parsec-patrol";

bool is_set(const char* v) { return v != nullptr && v[0] != '\0'; }
} // namespace

std::string data_dir_for(const char* xdg_data_home, const char* home) {
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (is_set(xdg_data_home) && xdg_data_home[0] == '/')
        return std::string(xdg_data_home) + "/" + app_dir_name;
    if (is_set(home)) return std::string(home) + "/.local/share/" + app_dir_name;
    return "./parsec-patrol-data";
}

std::string default_data_dir() {
    return data_dir_for(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::string parent_dir(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // For "/settings.txt" the slash is at 0 and substr(0, 0) would give an empty string, so the
    // root is returned outright.
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool ensure_dir(const std::string& path, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (!ec && std::filesystem::is_directory(path, ec)) return true;
    if (error) {
        *error = "cannot create directory '" + path + "': " +
                 (ec ? ec.message() : std::string("a file of that name is in the way"));
    }
    return false;
}

} // namespace eng
