#pragma once
// Clocks of the frame loop. All values in seconds.
#include <cstdint>

namespace eng {

constexpr float playing_max_step = 1.0f / 30;

struct time_state {
    float delta = 0;              // scaled, capped frame time
    float unscaled_delta = 0;     // capped frame time before the time scale
    double game_time = 0;         // sum of scaled frame times
    double unscaled_time = 0;     // sum of unscaled frame times
    float time_scale = 1;         // 0 pauses clocks, waits and fixed steps
    float max_delta = 1.0f / 3;   // a longer frame is taken as this long
    // A frame longer than this is run as several equal ones, so that a slow
    // device moves nothing so far in one step that it passes through what
    // it should hit. 0 (scripted runs: each frame as long as asked) runs
    // every frame whole; the window and the page use playing_max_step.
    float max_step = 0;
    float fixed_delta = 0.02f;    // length of one physics step, scaled time
    std::uint64_t frame = 0;      // number of the frame being run
    int target_frame_rate = -1;   // -1: the platform's default
    bool never_sleep = false;     // keep the screen awake
};

} // namespace eng
