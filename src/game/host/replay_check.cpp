#include "game/host/replay_check.hpp"

#include "game/core/game_statics.hpp"
#include "game/host/game_host.hpp"

replay_result play_replay(const eng::replay& r) {
    replay_result out;
    out.claimed = r.claim;
    // Statics belong to the process: a replay starts from their first values
    // and what its entry carries, whatever ran here before.
    reset_game_statics();
    // With the art: sizes of pictures shape the scenes, as they did in the run.
    // Nobody hears a check: sound is left out, which play never looks at.
    game_host host({}, host_options{.record = false, .sound = false});
    if (!host.enter_replay(r, &out.error)) return out;
    out.read = true;
    std::size_t next = 0;
    std::uint32_t frame = 0;
    for (; frame < r.frames.size(); ++frame) {
        while (next < r.events.size() && r.events[next].frame == frame) host.w.push_event(r.events[next++].event);
        host.run_frame(r.frames[frame]);
        if (host.left_level()) {
            ++frame;
            break;
        }
    }
    if (host.left_level()) {
        out.got = *host.left_level();
    } else {
        out.got = host.claim_now();
    }
    out.got.frames = frame;
    out.matches = out.got == out.claimed;
    return out;
}

replay_result verify_replay(std::span<const std::uint8_t> file, const eng::replay_limits& limits) {
    eng::replay_read rd = eng::decode_replay(file, limits);
    if (!rd.ok) {
        replay_result out;
        out.error = rd.error;
        return out;
    }
    return play_replay(rd.value);
}
