/*
 * Mode "w" empties a log already at the path, so each run starts with a fresh file.
 */
#include "app/log_file.hpp"

#include "app/command_line.hpp"

namespace eng {

bool open_log_file(const std::string& path, std::FILE** out) {
    *out = nullptr;
    if (path.empty()) return true;
    *out = std::fopen(path.c_str(), "w");
    if (*out) return true;
    print_error("cannot write log file \"" + path + "\"");
    return false;
}

} // namespace eng
