#pragma once
// Where the game keeps what it writes (settings, leaderboard) on the desktop.
#include <string>

namespace eng {

// The rule behind default_data_dir(), with the environment passed in
// (nullptr or empty = unset): XDG_DATA_HOME/parsec-patrol when it is an
// absolute path, else HOME/.local/share/parsec-patrol, else ./parsec-patrol-data.
std::string data_dir_for(const char* xdg_data_home, const char* home);

// data_dir_for() applied to this process's environment.
std::string default_data_dir();

// The directory part of a path: "." for a bare name, "/" for one at the root.
std::string parent_dir(const std::string& path);

// Creates path and its missing parents. On failure returns false and, when
// error is given, stores a readable reason in it.
bool ensure_dir(const std::string& path, std::string* error);

} // namespace eng
