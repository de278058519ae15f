#pragma once
// The checker the shipped server runs (in a child process, see
// replay_check_process.hpp): the game's own core plays the replay again
// and the score counts only when the run comes to exactly what the replay
// claims: score, final scene, frames and the hash of the world's end state.
#include "server/replay_verifier.hpp"

namespace srv {

class game_replay_verifier final : public replay_verifier {
public:
    verification verify(std::string_view replay, const replay_limits& limits) const override;
};

} // namespace srv
