#pragma once
// What the server asks of a replay checker: re-simulate the run the bytes
// describe and say whether it reproduces what the replay claims.
#include <cstdint>
#include <string>
#include <string_view>

namespace srv {

struct replay_limits {
    double max_simulated_seconds = 3 * 3600;  // longer than a campaign with long pauses
    double max_cpu_seconds = 30;              // per replay, in its own process
};

enum class replay_verdict {
    verified,         // reproduces its claimed score and end state
    mismatch,         // plays, but not to what it claims
    malformed,        // damaged, truncated or not a replay
    foreign_version,  // recorded by another version of the game
    over_limit,       // longer than the limits allow
    unavailable,      // this server cannot check replays
};

struct verification {
    replay_verdict verdict = replay_verdict::unavailable;
    std::int64_t score = 0;  // the verified score, when verified
    std::string detail;      // for the player, when not verified
};

class replay_verifier {
public:
    virtual ~replay_verifier() = default;
    // Called from several worker threads at once.
    virtual verification verify(std::string_view replay, const replay_limits& limits) const = 0;
};

} // namespace srv
