#include "server/game_replay_verifier.hpp"

#include "game/game.hpp"
#include "game/host/replay_check.hpp"
#include "platform/replay/replay.hpp"

#include <cstdint>
#include <span>

namespace srv {

verification game_replay_verifier::verify(std::string_view replay, const replay_limits& limits) const {
    eng::replay_limits bounds;
    bounds.max_bytes = replay.size() + 1;
    bounds.max_seconds = limits.max_simulated_seconds;
    // A run is a count of the game's ticks.
    bounds.max_frames = static_cast<std::uint32_t>(std::min(limits.max_simulated_seconds / eng::game_tick, 4.0e9));
    // An event takes two bytes at the least and 64 once read: 128 MiB at
    // the largest body, well within the child's memory limit.
    bounds.max_decoded_bytes = (64u << 20) + 32 * replay.size();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(replay.data()), replay.size());
    const eng::replay_read read = eng::decode_replay(bytes, bounds);
    if (!read.ok && read.other_format) return {replay_verdict::foreign_version, 0, read.error};
    if (!read.ok) {
        // The reader's words for a run longer than its bounds.
        const bool too_long = read.error.find("longer than any run could") != std::string::npos ||
                              read.error.find("ticks than any run could") != std::string::npos ||
                              read.error.find("frames claimed than any run could") != std::string::npos;
        return {too_long ? replay_verdict::over_limit : replay_verdict::malformed, 0, read.error};
    }
    if (read.value.game_version != game_version())
        return {replay_verdict::foreign_version, 0, "recorded by " + read.value.game_version};
    const replay_result played = play_replay(read.value);
    if (!played.read) return {replay_verdict::malformed, 0, played.error};
    if (!played.matches)
        return {replay_verdict::mismatch, 0, claim_differences(played.got, played.claimed)};
    return {replay_verdict::verified, played.got.score, {}};
}

} // namespace srv
