#pragma once
// The checker the shipped server runs, on the verification pool's worker
// threads: the game's own core plays the replay again on a host of its own
// (hosts share nothing) and the score counts only when the run comes to
// exactly what the replay claims: score, final scene, frames and the hash
// of the world's end state. Each check is held to the limits' CPU time (of
// its thread), wall-clock time and heap (thread_heap.hpp), and gives up
// when its stop flag is set.
#include "server/replay_verifier.hpp"

namespace srv {

class game_replay_verifier final : public replay_verifier {
public:
    verification verify(std::string_view replay, const replay_limits& limits) const override;
    verification verify_until(std::string_view replay, const replay_limits& limits,
                              const std::atomic<bool>& stop) const override;
};

} // namespace srv
