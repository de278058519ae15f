// Runs recorded by the host play out again bit for bit on a fresh host; a
// replay that was tampered with does not verify.
#include <gtest/gtest.h>

#include "game/bot/autopilot.hpp"
#include "game/core/game_statics.hpp"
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
    // The game's statics outlive a host, so they are reset before the run and again after it.
    // Without the second reset a later verification could start from this run's leftovers.
    reset_game_statics();
    eng::replay out;
    bool done = false;
    {
        game_host host({}, host_options{.seed = seed, .max_step = c.jitter ? eng::playing_max_step : 0.0f});
        host.w.log.set_sink([](std::string_view) {});
        // Keeps only the first finished run: done guards out against a later call and also ends
        // the loop below. Both are declared outside the block because the callback refers to them.
        host.on_run_done = [&](const eng::replay& r) {
            if (!done) out = r;
            done = true;
        };
        EXPECT_TRUE(host.start(c.scene));
        autopilot bot;
        // Frame lengths come from their own generator with a seed derived from the run's, so a
        // jittery case gets the same frames each time it is recorded.
        eng::random_source frame_rng(seed + 100);
        double in_level = 0;
        // The guard bounds a run that never reports its end; the check of done after the block
        // then fails.
        for (int guard = 0; guard < 400000 && !done; ++guard) {
            bot.play(host.w);
            // In microseconds: 1/144 s is about 6944 and 1/20 s is 50000.
            const float dt = c.jitter ? eng::frame_length_us(static_cast<std::uint32_t>(frame_rng.range_int(6944, 50001)))
                                      : 1.0f / 60;
            host.run_frame(dt);
            // Time counts only while the host records, so the frames spent on the splash do not
            // use up the seconds asked for. At a steady 60 a second, 80 s is about 4800 recorded
            // frames.
            if (host.recording()) in_level += dt;
            if (in_level >= c.seconds) host.finish_run();
        }
    }
    reset_game_statics();
    // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void. On
    // failure the caller gets an empty replay.
    EXPECT_TRUE(done);
    return out;
}

class replay_runs : public ::testing::TestWithParam<run_case> {};

TEST_P(replay_runs, play_out_the_same_on_a_fresh_host) {
    const eng::replay r = record(GetParam(), 5);
    ASSERT_FALSE(r.frames.empty());
    EXPECT_EQ(r.game_version, game_version());
    EXPECT_EQ(r.claim.frames, r.frames.size());
    EXPECT_GT(r.claim.score, 0);
    // Verifying the encoded bytes, not the replay in memory, also puts the encoder and decoder
    // under test. The fields are compared one by one afterwards so that a mismatch shows which of
    // them differs.
    const replay_result v = verify_replay(eng::encode_replay(r));
    ASSERT_TRUE(v.read) << v.error;
    EXPECT_TRUE(v.matches);
    EXPECT_EQ(v.got.score, r.claim.score);
    EXPECT_EQ(v.got.state_hash, r.claim.state_hash);
    EXPECT_EQ(v.got.final_scene, r.claim.final_scene);
    EXPECT_EQ(v.got.frames, r.claim.frames);
}

// The last argument turns each case's name into the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(cases, replay_runs,
                         ::testing::Values(run_case{"level_at_sixty", "fase1", 80, false},
                                           run_case{"from_the_splash_jittery", "splash", 60, true},
                                           run_case{"single_level_scene", "fase3", 40, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct tamper_case {
    const char* name;
    void (*edit)(eng::replay&);
};

// Each edit must leave a replay that can still be read, because the test asserts v.read before it
// expects the mismatch. The lambdas capture nothing, which lets them convert to plain function
// pointers.
const tamper_case tampers[] = {
    {"higher_score_claimed", [](eng::replay& r) { r.claim.score += 10; }},
    {"one_input_a_frame_later",
     [](eng::replay& r) {
         // A move of the finger that the next frame would not undo at once.
         for (std::size_t i = 1; i + 1 < r.events.size(); ++i) {
             eng::replay_event& e = r.events[i];
             const eng::vec2 d = e.event.position - r.events[i - 1].event.position;
             // The move must come after frame 600 and be longer than 2 units, so that it can
             // matter to play. The next event must be more than one frame away to keep the events
             // in order: with events at 700 and 702 the first moves to 701, but with 700 and 701
             // it is passed over.
             if (e.frame > 600 && e.event.type == eng::input_event::kind::touch_move && eng::length(d) > 2 &&
                 r.events[i + 1].frame > e.frame + 1) {
                 ++e.frame;
                 return;
             }
         }
         // Without this, a recording with no suitable move would go on unedited and fail later for
         // a misleading reason.
         ADD_FAILURE() << "no move to shift";
     }},
    {"cut_short",
     [](eng::replay& r) {
         // Drops the last 120 frames, 2 s of play, but leaves the claim as it was. The size is
         // unsigned, so the recording must hold at least 120 frames; 30 s gives about 1800.
         r.frames.resize(r.frames.size() - 120);
         // Events beyond the new last frame go too, so that none points past the end of the
         // frames.
         std::erase_if(r.events, [&](const eng::replay_event& e) { return e.frame > r.frames.size(); });
     }},
    {"other_hash_claimed", [](eng::replay& r) { r.claim.state_hash ^= 1; }},
};

class tampered_replays : public ::testing::TestWithParam<tamper_case> {};

TEST_P(tampered_replays, fail_verification) {
    // Static, so the cases run in one process share a single recording. Each edits its own copy,
    // which keeps one case's tampering out of the next. The empty name is fine because record()
    // does not read it.
    static const eng::replay recorded = record({"", "fase1", 30, false}, 9);
    eng::replay r = recorded;
    GetParam().edit(r);
    const replay_result v = verify_replay(eng::encode_replay(r));
    ASSERT_TRUE(v.read) << v.error;
    EXPECT_FALSE(v.matches);
}

INSTANTIATE_TEST_SUITE_P(cases, tampered_replays, ::testing::ValuesIn(tampers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(replay_check, another_game_version_or_no_level_is_refused) {
    eng::replay r = record({"", "fase1", 5, false}, 2);
    eng::replay other = r;
    other.game_version = "parsec-patrol 0.1";
    replay_result v = verify_replay(eng::encode_replay(other));
    EXPECT_FALSE(v.read);
    EXPECT_NE(v.error.find("parsec-patrol 0.1"), std::string::npos) << v.error;
    // Starts again from the good replay, so that the scene is the only thing wrong and the version
    // cannot be what is refused.
    other = r;
    other.start.scene = "menu";
    v = verify_replay(eng::encode_replay(other));
    EXPECT_FALSE(v.read);
    EXPECT_NE(v.error.find("no level"), std::string::npos) << v.error;
}

} // namespace
