// Two hosts in one process share nothing: two different runs played tick by
// tick in turn on two hosts each end as they end when played alone.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <utility>

#include "game/core/run_state.hpp"
#include "game/host/game_host.hpp"
#include "game/host/replay_check.hpp"
#include "game/host/state_hash.hpp"
#include "host_autopilot.hpp"
#include "platform/replay/replay.hpp"

namespace {

// The first `seconds` of level 1, entered from the menu and flown by the
// autopilot, as its replay.
eng::replay record(std::uint64_t seed, int seconds) {
    std::optional<eng::replay> out;
    game_host host({}, host_options{.seed = seed, .sound = false});
    host.w.log.set_sink([](std::string_view) {});
    host.on_run_done = [&](const eng::replay& r) {
        if (!out) out = r;
    };
    enter_level_from_menu(host);
    autopilot_frames(host, 60 * seconds);
    host.finish_run();
    EXPECT_TRUE(out.has_value()) << seed;
    return out.value_or(eng::replay{});
}

// A replay played one tick at a time, as replay checks play it.
class stepper {
public:
    explicit stepper(const eng::replay& r) : r_(r), host_({}, host_options{.record = false, .sound = false}) {
        host_.w.log.set_sink([](std::string_view) {});
        std::string error;
        EXPECT_TRUE(host_.enter_replay(r_, &error)) << error;
    }
    bool done() const { return tick_ >= r_.ticks || host_.left_level().has_value(); }
    void step() {
        while (next_ < r_.events.size() && r_.events[next_].frame == tick_) host_.w.push_event(r_.events[next_++].event);
        host_.run_tick();
        ++tick_;
    }
    eng::replay_claim claim() const { return host_.left_level() ? *host_.left_level() : host_.claim_now(); }
    const run_state& run() const { return run_of(std::as_const(host_.w)); }

private:
    const eng::replay& r_;
    game_host host_;
    std::size_t next_ = 0;
    std::uint32_t tick_ = 0;
};

eng::replay_claim alone(const eng::replay& r) {
    stepper s(r);
    while (!s.done()) s.step();
    return s.claim();
}

TEST(two_hosts, interleaved_runs_end_as_they_end_alone) {
    const eng::replay level1 = record(5, 25);
    const eng::replay other = record(11, 20);
    const eng::replay_claim a = alone(level1), b = alone(other);
    ASSERT_NE(a.state_hash, b.state_hash) << "two different runs";
    EXPECT_EQ(a.state_hash, level1.claim.state_hash);
    EXPECT_EQ(b.state_hash, other.claim.state_hash);

    stepper one(level1), two(other);
    while (!one.done() || !two.done()) {
        if (!one.done()) one.step();
        if (!two.done()) two.step();
    }
    EXPECT_EQ(one.claim().state_hash, a.state_hash);
    EXPECT_EQ(two.claim().state_hash, b.state_hash);
    EXPECT_EQ(one.claim().score, a.score);
    EXPECT_EQ(two.claim().score, b.score);
    EXPECT_NE(&one.run(), &two.run());
    // Each score is its own run's (a run from a level loaded straight away,
    // such as a single-level scene's, is no run a check plays).
    EXPECT_EQ(one.run().level.pontos, a.score);
    EXPECT_EQ(two.run().level.pontos, b.score);
}

} // namespace
