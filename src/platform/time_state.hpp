#pragma once
// Clocks of the frame loop. All values in seconds.
#include <cstdint>

namespace eng {

// The game's world moves in ticks of this length, whatever the display's
// rate: every pass of the frame loop is one tick, so every per-frame rule
// plays as it does at 60 frames a second and a replay is a count of ticks.
constexpr float game_tick = 1.0f / 60;
// A displayed frame longer than this (a stall, a tab woken after minutes)
// counts as this long: at most a third of a second of ticks runs at once.
constexpr float game_max_delta = 1.0f / 3;
// Length of one physics step, in scaled time.
constexpr float game_fixed_delta = 0.02f;

// The frame length a front-end gives for a frame measured in whole
// microseconds.
inline float frame_length_us(std::uint32_t us) { return static_cast<float>(static_cast<double>(us) / 1e6); }

struct time_state {
    float delta = 0;              // scaled time of this pass of the loop
    float unscaled_delta = 0;     // this pass's length before the time scale
    double game_time = 0;         // sum of scaled pass lengths
    double unscaled_time = 0;     // sum of unscaled pass lengths
    float time_scale = 1;         // 0 pauses clocks, waits and fixed steps
    float max_delta = game_max_delta;
    // Length of every pass of the loop: a displayed frame runs as many as
    // real time asks. 0 (scripted engine tests) runs each frame as one pass
    // as long as asked; the game host uses game_tick.
    float tick = 0;
    float fixed_delta = game_fixed_delta;
    std::uint64_t frame = 0;      // number of the pass being run
    int target_frame_rate = -1;   // -1: the platform's default
    bool never_sleep = false;     // keep the screen awake
};

} // namespace eng
