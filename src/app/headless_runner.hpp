#pragma once
// Runs the game without a window at a fixed frame time: scripted input,
// scene dumps, screenshots, recorded sound and a closing report.
#include "app/command_line.hpp"

namespace eng {

// Returns the process exit code: 0, or 2 for bad input (a one-line error
// has been printed).
int run_headless(const command_line& cl);

} // namespace eng
