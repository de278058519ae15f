// Watching a replay: it ends where the run ended, at any speed, and a pause
// holds it still.
#include <gtest/gtest.h>

#include "game/core/run_state.hpp"
#include "host_autopilot.hpp"
#include "game/host/replay_check.hpp"
#include "game/host/replay_player.hpp"

namespace {

// Plays one run and returns its encoded replay. The bytes come through on_run_done, which captures
// `bytes` by reference, so the vector is declared outside the block and outlives the host. Seed 3
// is fixed, so both tests ask for the same run.
std::vector<std::uint8_t> recorded_run() {
    std::vector<std::uint8_t> bytes;
    {
        game_host host({}, host_options{.seed = 3});
        host.w.log.set_sink([](std::string_view) {});
        host.on_run_done = [&](const eng::replay& r) { bytes = eng::encode_replay(r); };
        enter_level_from_menu(host);
        // 2400 frames at 60 a second are the 40 s of play that the timing check further down
        // counts on.
        autopilot_frames(host, 60 * 40);
        host.finish_run();
    }
    return bytes;
}

TEST(replay_player, ends_where_the_run_ended_at_every_speed_and_holds_when_paused) {
    const std::vector<std::uint8_t> bytes = recorded_run();
    const replay_result claimed = verify_replay(bytes);
    ASSERT_TRUE(claimed.matches);
    for (int presses = 0; presses < 3; ++presses) {
        replay_player p;
        std::string error;
        ASSERT_TRUE(p.open(bytes, &error)) << error;
        p.host().w.log.set_sink([](std::string_view) {});
        for (int i = 0; i < presses; ++i) p.faster();
        EXPECT_EQ(p.speed(), 1 << presses);
        // A display at 144 frames a second.
        p.advance(1.0 / 144);
        // One step is played before the pause, so the hundred steps that follow test a player that
        // has already started.
        p.toggle_pause();
        const std::size_t held = p.frames_played();
        for (int i = 0; i < 100; ++i) p.advance(1.0 / 144);
        EXPECT_EQ(p.frames_played(), held);
        p.toggle_pause();
        int displays = 0;
        // The cap is 8640 displays, or 60 s, which leaves room for the slowest case of 40 s and
        // keeps a player that never finishes from hanging the test.
        while (!p.finished() && displays < 144 * 60) {
            p.advance(1.0 / 144);
            ++displays;
        }
        ASSERT_TRUE(p.finished());
        // 40 s of play at this speed, on about as many displays.
        EXPECT_NEAR(displays / 144.0, 40.0 / p.speed(), 0.5);
        eng::replay_claim got = p.host().claim_now();
        EXPECT_EQ(got.state_hash, claimed.claimed.state_hash);
        EXPECT_EQ(got.score, claimed.claimed.score);
    }
}

TEST(replay_player, refuses_a_damaged_replay_with_its_reason) {
    std::vector<std::uint8_t> bytes = recorded_run();
    // Flipping one bit leaves the length as it was, so the refusal has to come from the content
    // and not from a short file.
    bytes[bytes.size() / 3] ^= 0x40;
    replay_player p;
    std::string error;
    EXPECT_FALSE(p.open(bytes, &error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

} // namespace
