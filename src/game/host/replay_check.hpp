#pragma once
// Plays a replay again on a fresh host, as fast as the machine allows, and
// says what the run came to and whether that is what the replay claims.
// Used by the headless runner, the wasm check program and the leaderboard
// server alike.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "game/host/level_splits.hpp"
#include "platform/replay/replay.hpp"

struct replay_result {
    bool read = false;      // the file is a sound replay of this game version
    std::string error;      // why not, in one line
    eng::replay_claim got;  // what the run came to here
    eng::replay_claim claimed;
    bool matches = false;   // got == claimed
    bool stopped = false;   // given up before its end: keep_going said no
    std::vector<level_split> levels;  // the levels the run won, in order
};

// What differs between what a run came to and what it claims, field by
// field, in one line: "the state at the end differs (hash 63f39d73… against
// the claimed 614ff610…)"; empty when they agree.
std::string claim_differences(const eng::replay_claim& got, const eng::replay_claim& claimed);

// Plays an already read replay. keep_going, when given, is asked before
// every tick and ends the play (stopped) when it says no: a caller's caps
// of time and memory.
replay_result play_replay(const eng::replay& r, const std::function<bool()>& keep_going = {});
replay_result verify_replay(std::span<const std::uint8_t> file, const eng::replay_limits& limits = {});
