#pragma once
// A run the autopilot plays from the start-up scene, as a player starts, for
// tools that need a real recorded run: the native/wasm replay check and the
// replay fuzz harness.
#include <cstdint>
#include <vector>

// At most `seconds` of displayed frames (1/60 s each, or 1/144 to 1/20 s as
// a busy phone gives them, drawn from the seed): the level run's replay
// file, empty when no level was played.
std::vector<std::uint8_t> autopilot_replay(std::uint64_t seed, bool jittery_frames, double seconds);
