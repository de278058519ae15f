#include "server/game_replay_verifier.hpp"

namespace srv {

verification game_replay_verifier::verify(std::string_view, const replay_limits&) const {
    return {replay_verdict::unavailable, 0, "this server build cannot check replays"};
}

} // namespace srv
