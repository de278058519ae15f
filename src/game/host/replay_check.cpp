#include "game/host/replay_check.hpp"

#include <string>

#include "game/core/run_state.hpp"
#include "game/host/game_host.hpp"
#include "platform/log_text.hpp"

#include <cstdio>
#include <utility>

namespace {

// A hash as people compare them: its first eight hex digits.
std::string short_hash(std::uint64_t h) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return std::string(buf, 8) + "\xe2\x80\xa6";  // an ellipsis, in UTF-8
}

std::string quoted(const std::string& scene) { return "\"" + eng::printable_line(scene) + "\""; }

} // namespace

std::string claim_differences(const eng::replay_claim& got, const eng::replay_claim& claimed) {
    std::string out;
    auto differs = [&](const char* what, const std::string& here, const std::string& there) {
        if (!out.empty()) out += "; ";
        out += std::string(what) + " differs (" + here + " against the claimed " + there + ")";
    };
    if (got.score != claimed.score)
        differs("the score", std::to_string(got.score), std::to_string(claimed.score));
    if (got.final_scene != claimed.final_scene)
        differs("the scene it ends in", quoted(got.final_scene), quoted(claimed.final_scene));
    if (got.frames != claimed.frames)
        differs("the run's length", std::to_string(got.frames) + " frames", std::to_string(claimed.frames));
    if (got.state_hash != claimed.state_hash)
        differs("the state at the end", "hash " + short_hash(got.state_hash), short_hash(claimed.state_hash));
    return out;
}

replay_result play_replay(const eng::replay& r, const std::function<bool()>& keep_going) {
    replay_result out;
    out.claimed = r.claim;
    // A host of its own: its run state starts fresh, with what the entry
    // carries, whatever else runs in this process.
    // With the art: sizes of pictures shape the scenes, as they did in the run.
    // Nobody hears a check: sound is left out, which play never looks at.
    game_host host({}, host_options{.record = false, .sound = false});
    if (!host.enter_replay(r, &out.error)) return out;
    out.read = true;
    std::size_t next = 0;
    std::uint32_t tick = 0;
    level_splits splits;
    for (; tick < r.ticks; ++tick) {
        if (keep_going && !keep_going()) {
            out.stopped = true;
            return out;
        }
        while (next < r.events.size() && r.events[next].frame == tick) host.w.push_event(r.events[next++].event);
        host.run_tick();
        const auto& left = host.left_level();
        splits.observe(run_of(std::as_const(host.w)), tick + 1,
                       left ? std::optional<std::int64_t>(left->score) : std::nullopt);
        if (left) {
            ++tick;
            break;
        }
    }
    out.levels = splits.won();
    if (host.left_level()) {
        out.got = *host.left_level();
    } else {
        out.got = host.claim_now();
    }
    out.got.frames = tick;
    out.matches = out.got == out.claimed;
    // A run ends where it leaves its level: nothing may follow.
    const bool events_after = !r.events.empty() && r.events.back().frame >= tick;
    if (tick < r.ticks || events_after) {
        out.matches = false;
        out.error = tick < r.ticks
                        ? "the replay goes on for " + std::to_string(r.ticks - tick) + " ticks after its level ends"
                        : "the replay holds input after its level ends";
    }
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
