#pragma once
// Checks of the options once they are read: the ones that go together,
// how long a headless run takes, and the files they name, all before a
// window or a world exists, so that bad arguments cost nothing.
#include <string>

#include "app/command_line.hpp"

namespace eng {

// Options that do not go together or are missing a partner; a headless run
// that would have no frame or last more than ten simulated days. Empty when
// all are good, else the one line to print.
std::string check_combinations(const command_line& c);

// Frames a headless run takes (from --frames, --seconds or its default,
// and far enough for --at); parse_command_line has checked that this is
// 1 .. max_run_frames.
long frames_to_run(const command_line& c);

// The files the options name, looked at before anything runs: an input
// must be a regular file, an output must be a place that can be written
// (not a directory, its directory there, nobody-reads FIFOs refused).
// Empty when all are good, else one line naming the first problem.
std::string check_command_line_files(const command_line& c);

} // namespace eng
