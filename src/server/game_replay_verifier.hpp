#pragma once
// The checker the shipped server uses: the game's own core re-simulates the
// replay. Until this build has a replay checker, every verdict is
// `unavailable`, so that no score is ever recorded without a check.
#include "server/replay_verifier.hpp"

namespace srv {

class game_replay_verifier final : public replay_verifier {
public:
    verification verify(std::string_view replay, const replay_limits& limits) const override;
};

} // namespace srv
