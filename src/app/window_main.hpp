#pragma once
// The windowed game: opens the session on the player's data directory and
// hands it to the desktop front-end.
#include "app/command_line.hpp"

namespace eng {

int run_window_main(const command_line& cl);

} // namespace eng
