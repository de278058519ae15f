// Runs recorded by the host play out again bit for bit on a fresh host; a
// replay that was tampered with does not verify.
#include <gtest/gtest.h>

#include "game/bot/autopilot.hpp"
#include "game/core/run_state.hpp"
#include "game/game.hpp"
#include "game/host/game_host.hpp"
#include "game/host/replay_check.hpp"
#include "platform/random_source.hpp"

namespace {

struct run_case {
    const char* name;
    const char* scene;   // where the host starts
    double seconds;      // of play after the level starts
    bool jitter;         // frames of 1/144 to 1/20 s, as a busy phone gives them
};

// Plays with the autopilot until `seconds` of the level have run (or the
// level is left), and returns the level's replay.
eng::replay record(const run_case& c, std::uint64_t seed) {
    // Both variables are captured by reference in the callback, so they live outside the block
    // that owns the host.
    eng::replay out;
    bool done = false;
    {
        game_host host({}, host_options{.seed = seed});
        host.w.log.set_sink([](std::string_view) {});
        host.on_run_done = [&](const eng::replay& r) {
            // Only the first finished run is kept, so a later call cannot overwrite the replay the
            // test asked for.
            if (!done) out = r;
            done = true;
        };
        EXPECT_TRUE(host.start(c.scene));
        autopilot bot;
        // The frame lengths have their own generator, seeded from the run's seed, so a jittery
        // case gets the same frames each time it is recorded.
        eng::random_source frame_rng(seed + 100);
        double in_level = 0;
        // The guard ends the loop if the level never starts or never finishes, and the check on
        // `done` after the block then reports it. The longest case needs about 4800 level frames
        // at 1/60 s, far below the limit.
        for (int guard = 0; guard < 400000 && !done; ++guard) {
            bot.play(host.w);
            // The bounds are microseconds: 6944 is 1/144 s and 50000 is 1/20 s.
            const float dt = c.jitter ? eng::frame_length_us(static_cast<std::uint32_t>(frame_rng.range_int(6944, 50001)))
                                      : 1.0f / 60;
            host.run_frame(dt);
            // Time counts only while the host records, so frames spent in the splash or the menu
            // do not use up the seconds of play asked for.
            if (host.recording()) in_level += dt;
            // Finishing the run leads to the callback, and `done` then ends the loop. A level left
            // early sets `done` the same way, before the time is reached.
            if (in_level >= c.seconds) host.finish_run();
        }
    }
    EXPECT_TRUE(done);
    return out;
}

class replay_runs : public ::testing::TestWithParam<run_case> {};

TEST_P(replay_runs, play_out_the_same_on_a_fresh_host) {
    const eng::replay r = record(GetParam(), 5);
    // An empty run would make the comparisons below agree without proving anything, so the test
    // stops here if nothing was recorded.
    ASSERT_GT(r.ticks, 0u);
    EXPECT_EQ(r.game_version, game_version());
    EXPECT_EQ(r.claim.frames, r.ticks);
    EXPECT_GT(r.claim.score, 0);
    // The replay goes through its encoded form, so a field lost in writing or reading would show
    // up here as well as a difference in play.
    const replay_result v = verify_replay(eng::encode_replay(r));
    ASSERT_TRUE(v.read) << v.error;
    EXPECT_TRUE(v.matches);
    EXPECT_EQ(v.got.score, r.claim.score);
    EXPECT_EQ(v.got.state_hash, r.claim.state_hash);
    EXPECT_EQ(v.got.final_scene, r.claim.final_scene);
    EXPECT_EQ(v.got.frames, r.claim.frames);
}

INSTANTIATE_TEST_SUITE_P(cases, replay_runs,
                         ::testing::Values(run_case{"level_at_sixty", "menu", 80, false},
                                           run_case{"from_the_splash_jittery", "splash", 60, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct tamper_case {
    const char* name;
    void (*edit)(eng::replay&);
    const char* says;  // what the verdict names as differing
};

// Each edit works on the decoded replay, which is then encoded again. The file therefore still
// reads, and only the comparison of the claim with the replayed run can turn it down.
const tamper_case tampers[] = {
    {"higher_score_claimed", [](eng::replay& r) { r.claim.score += 10; }, "the score differs ("},
    {"one_input_a_tick_later",
     [](eng::replay& r) {
         // A move of the finger that the next tick would not undo at once.
         for (std::size_t i = 1; i + 1 < r.events.size(); ++i) {
             // The loop starts at 1 and stops before the last event because it looks at both
             // neighbours.
             eng::replay_event& e = r.events[i];
             const eng::vec2 d = e.event.position - r.events[i - 1].event.position;
             // The next event must be more than one frame away so that the shift keeps the order.
             // With this event at 700 and the next at 702, it moves to 701 and still comes first;
             // a next event at 701 rules it out.
             if (e.frame > 600 && e.event.type == eng::input_event::kind::touch_move && eng::length(d) > 2 &&
                 r.events[i + 1].frame > e.frame + 1) {
                 ++e.frame;
                 return;
             }
         }
         // Reached only when no event qualified. The replay would then be unchanged and would
         // verify, so the case says why it fails.
         ADD_FAILURE() << "no move to shift";
     },
     "the state at the end differs (hash "},
    {"cut_short",
     [](eng::replay& r) {
         // The claim keeps its old frame count, so the replayed run comes out 120 frames shorter
         // than claimed. Events past the new end are dropped with the ticks they belonged to.
         r.ticks -= 120;
         std::erase_if(r.events, [&](const eng::replay_event& e) { return e.frame > r.ticks; });
     },
     "the run's length differs ("},
    {"other_hash_claimed", [](eng::replay& r) { r.claim.state_hash ^= 1; }, "the state at the end differs (hash "},
    {"other_end_scene_claimed", [](eng::replay& r) { r.claim.final_scene = "gameover"; },
     "the scene it ends in differs ("},
};

class tampered_replays : public ::testing::TestWithParam<tamper_case> {};

TEST_P(tampered_replays, fail_verification) {
    // Recorded once and shared by the cases, and each case edits its own copy. Thirty seconds at
    // 60 frames a second give about 1800 frames, which leaves plenty of moves after frame 600 for
    // the shifted input.
    static const eng::replay recorded = record({"", "menu", 30, false}, 9);
    eng::replay r = recorded;
    GetParam().edit(r);
    const replay_result v = verify_replay(eng::encode_replay(r));
    ASSERT_TRUE(v.read) << v.error;
    EXPECT_FALSE(v.matches);
    const std::string why = claim_differences(v.got, v.claimed);
    EXPECT_NE(why.find(GetParam().says), std::string::npos) << why;
    EXPECT_NE(why.find("against the claimed"), std::string::npos) << why;
}

// Each field that differs is named with both values; agreeing ones are not.
TEST(replay_check, a_mismatch_says_what_differs) {
    const eng::replay_claim claimed{90, "fase1", 1200, 0x614ff610aa55aa55ULL};
    eng::replay_claim got = claimed;
    EXPECT_EQ(claim_differences(got, claimed), "");
    got.state_hash = 0x63f39d7300000001ULL;
    // Only the first eight of the sixteen hash digits are shown, so 0x63f39d7300000001 reads as
    // 63f39d73 and an ellipsis.
    EXPECT_EQ(claim_differences(got, claimed),
              "the state at the end differs (hash 63f39d73\u2026 against the claimed 614ff610\u2026)");
    got.score = 40;
    got.final_scene = "gameover";
    got.frames = 1100;
    // The differences come in a fixed order, score, scene, length, then state, joined by
    // semicolons, whatever order the fields were changed in.
    EXPECT_EQ(claim_differences(got, claimed),
              "the score differs (40 against the claimed 90); the scene it ends in differs (\"gameover\" against "
              "the claimed \"fase1\"); the run's length differs (1100 frames against the claimed 1200); the state "
              "at the end differs (hash 63f39d73\u2026 against the claimed 614ff610\u2026)");
    got = claimed;
    // A scene name is quoted in the message, so a line break inside it must not split the message
    // over several lines.
    got.final_scene = "menu\n\x1b[2J";
    EXPECT_EQ(claim_differences(got, claimed).find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(cases, tampered_replays, ::testing::ValuesIn(tampers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(replay_check, another_game_version_or_no_level_is_refused) {
    eng::replay r = record({"", "menu", 5, false}, 2);
    eng::replay other = r;
    // A replay from another version is refused before any comparison: `read` is false and the
    // error names the version found.
    other.game_version = "parsec-patrol 0.1";
    replay_result v = verify_replay(eng::encode_replay(other));
    EXPECT_FALSE(v.read);
    EXPECT_NE(v.error.find("parsec-patrol 0.1"), std::string::npos) << v.error;
    other = r;
    other.start.scene = "menu";
    v = verify_replay(eng::encode_replay(other));
    EXPECT_FALSE(v.read);
    EXPECT_NE(v.error.find("no level"), std::string::npos) << v.error;
}

} // namespace
