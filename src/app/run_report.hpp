#pragma once
// --report of a headless run: one JSON line with what the frame loop
// measured (frames, simulated and wall time, update cost, peak objects),
// what the run counters saw of the game, the log's length and the settings
// as they ended.
#include <cstddef>
#include <string>

struct run_totals;

namespace eng {

class world;

struct loop_totals {
    long frames = 0;
    double sim_seconds = 0;
    double wall_seconds = 0;
    double update_total = 0, update_max = 0;  // seconds of run_frame, watchers' time left out
    std::size_t peak_objects = 0;
};

// False (one line printed) when the file cannot be written.
bool write_run_report(const std::string& path, const loop_totals& loop, const run_totals& game, const world& w);

} // namespace eng
