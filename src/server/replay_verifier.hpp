#pragma once
// What the server asks of a replay checker: re-simulate the run the bytes
// describe and say whether it reproduces what the replay claims.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace srv {

struct replay_limits {
    double max_simulated_seconds = 3 * 3600;  // longer than a campaign with long pauses
    // A whole campaign checks in about 0.65 CPU seconds; a check past this
    // is refused as costlier than any run.
    double max_cpu_seconds = 5;
    // A check not done this long after it started (the machine too busy to
    // give it its CPU time) is given up, not held against the replay.
    double max_wall_seconds = 15;
    // Heap a check may take on its thread beyond what it started with; a
    // whole campaign's check holds less than 20 MiB.
    double max_memory_bytes = 256.0 * (1 << 20);
};

enum class replay_verdict {
    verified,         // reproduces its claimed score and end state
    mismatch,         // plays, but not to what it claims
    malformed,        // damaged, truncated or not a replay
    foreign_version,  // recorded by another version of the game
    over_limit,       // longer than the limits allow
    unavailable,      // this server cannot check replays
    timed_out,        // not done within the wall-clock limit; the replay may be fine
    cancelled,        // given up on request (its client gone, the server stopping)
};

// A level the run won, as the check measured it.
struct level_result {
    int level = 0;             // the level table's number
    std::int64_t score = 0;    // points gained from the level's start to the next one's
    std::int64_t time_ms = 0;  // from the level's start to its boss's fall
};

struct verification {
    replay_verdict verdict = replay_verdict::unavailable;
    std::int64_t score = 0;  // the verified score, when verified
    std::string detail;      // for the player, when not verified
    double cpu_seconds = 0;  // CPU time the check took outside the calling thread (a child process)
    std::string version{};   // the game version that verified it, when verified
    std::vector<level_result> levels{};  // the levels the run won, in order, when verified
};

class replay_verifier {
public:
    virtual ~replay_verifier() = default;
    // Called from several worker threads at once.
    virtual verification verify(std::string_view replay, const replay_limits& limits) const = 0;
    // The same, giving up with `cancelled` once `stop` is set, where the
    // checker can; the others play to the end.
    virtual verification verify_until(std::string_view replay, const replay_limits& limits,
                                      const std::atomic<bool>& stop) const {
        (void)stop;
        return verify(replay, limits);
    }
};

} // namespace srv
