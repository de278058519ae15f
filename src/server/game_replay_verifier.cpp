/*
 * Judges a replay by decoding it within size bounds, comparing its game version, playing it again
 * and comparing the outcome with its claims. One check_caps object spans decoding and play; the
 * player asks it before each tick, and it remembers which cap ended the run so that the verdict
 * can say so. Everything happens on the calling thread, whose CPU clock and heap count are what is
 * measured.
 */
#include "server/game_replay_verifier.hpp"

#include "game/game.hpp"
#include "game/host/replay_check.hpp"
#include "platform/replay/replay.hpp"
#include "server/thread_heap.hpp"

#include <time.h>

#include <chrono>
#include <cstdint>
#include <span>

namespace srv {
namespace {

double thread_cpu_seconds() {
    // This clock counts the calling thread alone, so two readings can be subtracted only when both
    // come from the same thread.
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Why a check was cut short, if it was.
enum class cut { none, stopped, cpu, wall, memory };

// The caps of one check on this thread: asked before every tick; the
// clocks are read every few ticks, the heap every tick (it is one load).
class check_caps {
public:
    // The starting readings make the caps count what this check adds, not what the worker thread
    // used before. Limits and flag are held by reference and must outlive the object.
    check_caps(const replay_limits& limits, const std::atomic<bool>& stop)
        : limits_(limits), stop_(stop), cpu0_(thread_cpu_seconds()), heap0_(thread_heap_bytes()),
          wall0_(std::chrono::steady_clock::now()) {}

    bool keep_going() {
        if (stop_.load(std::memory_order_relaxed)) return cut(cut::stopped);
        if (static_cast<double>(thread_heap_bytes() - heap0_) > limits_.max_memory_bytes) return cut(cut::memory);
        // The clocks are first read on the 32nd call, then on the 64th, so a run may pass a time
        // cap by up to 31 ticks before it is noticed.
        if (++ticks_ % clock_every != 0) return true;
        if (thread_cpu_seconds() - cpu0_ > limits_.max_cpu_seconds) return cut(cut::cpu);
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall0_;
        if (wall.count() > limits_.max_wall_seconds) return cut(cut::wall);
        return true;
    }
    // Inside this class the member function cut hides the enum of that name, hence the spelling
    // "enum cut".
    enum cut why() const { return why_; }

private:
    static constexpr int clock_every = 32;  // about half a millisecond of play
    bool cut(enum cut why) {
        why_ = why;
        return false;
    }
    const replay_limits& limits_;
    const std::atomic<bool>& stop_;
    const double cpu0_;
    const std::int64_t heap0_;
    const std::chrono::steady_clock::time_point wall0_;
    long ticks_ = 0;
    enum cut why_ = cut::none;
};

verification cut_short(cut why) {
    switch (why) {
        case cut::stopped: return {replay_verdict::cancelled, 0, "the check was stopped"};
        case cut::wall: return {replay_verdict::timed_out, 0, "the check took too long; try again later"};
        case cut::memory: return {replay_verdict::over_limit, 0, "the replay took more memory than allowed"};
        case cut::cpu:
        case cut::none: break;
    }
    return {replay_verdict::over_limit, 0, "the replay took more CPU time than allowed"};
}

} // namespace

verification game_replay_verifier::verify(std::string_view replay, const replay_limits& limits) const {
    const std::atomic<bool> never{false};
    return verify_until(replay, limits, never);
}

verification game_replay_verifier::verify_until(std::string_view replay, const replay_limits& limits,
                                                const std::atomic<bool>& stop) const {
    // An event growing from 2 bytes to 64 grows 32-fold, hence the factor below: a replay of 1 MiB
    // may decode to 64 + 32 = 96 MiB.
    eng::replay_limits bounds;
    bounds.max_bytes = replay.size() + 1;
    bounds.max_seconds = limits.max_simulated_seconds;
    // A run is a count of the game's ticks.
    bounds.max_frames = static_cast<std::uint32_t>(std::min(limits.max_simulated_seconds / eng::game_tick, 4.0e9));
    // An event takes two bytes at the least and 64 once read: 128 MiB at
    // the largest body, well within a check's memory cap.
    bounds.max_decoded_bytes = (64u << 20) + 32 * replay.size();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(replay.data()), replay.size());
    // Made before decoding, so the time and memory decoding takes count towards the caps once play
    // begins.
    check_caps caps(limits, stop);
    const eng::replay_read read = eng::decode_replay(bytes, bounds);
    if (!read.ok && read.other_format) return {replay_verdict::foreign_version, 0, read.error};
    if (!read.ok) return {read.too_long ? replay_verdict::over_limit : replay_verdict::malformed, 0, read.error};
    // Tested before playing: another version's rules could end the run differently, and an honest
    // replay would be reported as a mismatch.
    if (read.value.game_version != game_version())
        return {replay_verdict::foreign_version, 0, "recorded by " + read.value.game_version};
    const replay_result played = play_replay(read.value, [&caps] { return caps.keep_going(); });
    // Comes first because a run cut short has no end state to hold against the claim.
    if (played.stopped) return cut_short(caps.why());
    if (!played.read) return {replay_verdict::malformed, 0, played.error};
    if (!played.matches)
        return {replay_verdict::mismatch, 0,
                played.error.empty() ? claim_differences(played.got, played.claimed) : played.error};
    // Only this path carries a score; every other verdict leaves it at 0.
    verification v{replay_verdict::verified, played.got.score, {}};
    v.version = read.value.game_version;
    for (const level_split& l : played.levels) v.levels.push_back({l.fase, l.score, ticks_to_ms(l.ticks)});
    return v;
}

} // namespace srv
