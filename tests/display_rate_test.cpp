// The world ticks at 1/60 s whatever the display's rate: the same input at
// the same moments plays the same run, tick for tick, on a 30, 60, 120 or
// 240 Hz display, and records the same replay.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/core/run_state.hpp"
#include "game/host/game_host.hpp"
#include "game/host/state_hash.hpp"
#include "game/level/respawinimigos.hpp"
#include "platform/input_events.hpp"

namespace {

struct timed_event {
    double at;  // seconds since the start, on the 1/30 s grid every rate here meets
    eng::input_event event;
};

// A finger that goes down near the ship and weaves it up and down the field.
std::vector<timed_event> weave() {
    std::vector<timed_event> out{{0.5, eng::events::touch_down({140, 200})}};
    for (int i = 1; i <= 90; ++i) {
        const float y = 200 + static_cast<float>((i % 30) < 15 ? i % 15 : 15 - i % 15) * 8;
        out.push_back({0.5 + i / 30.0, eng::events::touch_move({140 + static_cast<float>(i), y})});
    }
    out.push_back({3.6, eng::events::touch_up({230, 200})});
    return out;
}

struct run_result {
    std::uint64_t ticks = 0, hash = 0;
    int score = 0;
    std::vector<std::uint8_t> replay;
};

run_result play(int rate, const std::vector<timed_event>& script) {
    run_result got;
    {
        game_host host({}, host_options{.seed = 7, .sound = false});
        host.w.log.set_sink([](std::string_view) {});
        host.on_run_done = [&](const eng::replay& r) { got.replay = eng::encode_replay(r); };
        EXPECT_TRUE(host.start("fase1"));
        const double dt = 1.0 / rate;
        std::size_t next = 0;
        double t = 0;
        for (int f = 0; f < 5 * rate; ++f) {
            while (next < script.size() && script[next].at <= t + 1e-9) host.push(script[next++].event);
            host.run_frame(static_cast<float>(dt));
            t += dt;
        }
        got.ticks = host.w.time.frame;
        got.hash = state_hash(host.w);
        got.score = run_of(host.w).level.pontos;
        host.finish_run();
    }
    return got;
}

TEST(display_rate, the_same_input_plays_the_same_run_at_every_rate) {
    const std::vector<timed_event> script = weave();
    const run_result at_60 = play(60, script);
    EXPECT_EQ(at_60.ticks, 300u);
    ASSERT_FALSE(at_60.replay.empty());
    EXPECT_NE(play(60, {}).hash, at_60.hash) << "the input changes the run";
    for (int rate : {30, 120, 240}) {
        SCOPED_TRACE(rate);
        const run_result r = play(rate, script);
        EXPECT_EQ(r.ticks, at_60.ticks) << "five seconds are 300 ticks";
        EXPECT_EQ(r.hash, at_60.hash);
        EXPECT_EQ(r.score, at_60.score);
        EXPECT_EQ(r.replay, at_60.replay) << "the same replay, byte for byte";
    }
}

} // namespace
