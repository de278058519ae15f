// Where a replay's level run starts: the runs players make verify however
// they came into the level (an ad over it, a retry after one, a long wait on
// the menu), and a start no player's entry gives is refused.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>

#include "host_autopilot.hpp"
#include "runner_fixture.hpp"
#include "game/host/replay_check.hpp"
#include "game/core/run_state.hpp"
#include "platform/input_events.hpp"

namespace {

// ---- the honest runs of the reports, through the headless runner ----

class honest_entries : public runner_fixture {
protected:
    // Plays the input from the splash, keeps the level run and checks it.
    void records_and_verifies(const std::string& input, double seconds, const std::string& data = "") {
        // The script gives a time in seconds and an action per line. The last action must fall
        // before the seconds passed to the run, as with the release at 68 in a run of 80.
        write("in.txt", input);
        // With no data folder the run is recorded to a file named here. With one, the game itself
        // must keep the run, and the check below reads it from best_run.ppr in that folder.
        const std::string kept = data.empty() ? " --record " + path("run.ppr") : " --data-dir " + path(data);
        ASSERT_EQ(run("--headless --scene splash --seconds " + std::to_string(seconds) + " --input " + path("in.txt") +
                      kept + " --log " + path("log.txt"))
                      .exit_code,
                  0);
        const std::string file = data.empty() ? path("run.ppr") : path(data + "/best_run.ppr");
        const run_result v = run("--headless --replay " + file + " --verify --report " + path("check.json"));
        EXPECT_EQ(v.exit_code, 0) << v.err;
        const nlohmann::json check = nlohmann::json::parse(read("check.json"));
        EXPECT_TRUE(check["matches"].get<bool>());
        // More than 60 frames, about a second of play at 60 a second, so a run that ended almost
        // at once does not count as verified.
        EXPECT_GT(check["frames"].get<int>(), 60);
    }
};

TEST_F(honest_entries, a_level_started_under_the_interstitial_verifies) {
    // The paced ad comes up as level 1 loads; it is closed and the ship flown.
    records_and_verifies("60 press fase1\n64 press ad_close\n66 touch 100 100\n67 touch 100 150\n68 release\n", 80);
    // Proves that the ad was really shown. Without this the test would also pass on a level
    // started with no ad over it.
    EXPECT_NE(read("log.txt").find("Showing Ad: Android_Interstitial"), std::string::npos);
}

TEST_F(honest_entries, a_retry_after_an_ad_verifies) {
    // Level 1 lost without a finger, given up, tried again under an ad.
    records_and_verifies("8 press fase1\n61 press bt_desistir\n66 press bt_retry\n70 press ad_close\n"
                         "72 touch 100 100\n74 touch 100 200\n75 release\n",
                         85);
}

TEST_F(honest_entries, the_best_run_kept_after_a_long_wait_on_the_menu_verifies) {
    // The escape at 70 leaves the level before the 75 seconds are up, so the run ends by the
    // player's own act and not by the runner stopping.
    records_and_verifies("50 press fase1\n53 press ad_close\n56 touch 120 150\n58 touch 120 220\n60 release\n"
                         "70 key escape down\n70.1 key escape up\n",
                         75, "data");
}

// ---- forged starts ----

std::string f32_hex(float v) {
    // A float's bits take at most 8 hex digits and a double's 16. to_chars writes no terminator,
    // so the string is cut at r.ptr. Leading zeros are not written: 1.0f gives "3f800000" but 0
    // gives just "0".
    char buf[17];
    auto r = std::to_chars(buf, buf + 16, std::bit_cast<std::uint32_t>(v), 16);
    return std::string(buf, r.ptr);
}

// Written as bits, a value the decimal form might round or not hold survives exactly: infinity is
// "7ff0000000000000" and 1e8 is "4197d78400000000".
std::string f64_hex(double v) {
    char buf[17];
    auto r = std::to_chars(buf, buf + 16, std::bit_cast<std::uint64_t>(v), 16);
    return std::string(buf, r.ptr);
}

// Gives the value itself, not a copy, so a case edits the replay by assigning to the result. The
// reference lasts only until r.carried grows or shrinks.
std::string& carried(eng::replay& r, std::string_view name) {
    for (eng::replay_value& v : r.carried)
        if (v.name == name) return v.value;
    // A missing name fails the test but still returns something to assign to, so the edit can
    // finish without touching the replay.
    ADD_FAILURE() << "no carried " << name;
    static std::string none;
    return none;
}

// A few seconds of level 1 entered from the menu, left by the back key.
const eng::replay& honest_run() {
    // Played once, on the first call, and shared by the tests after that. It is handed out const,
    // so a test that changes it must take a copy.
    static const eng::replay run = [] {
        eng::replay out;
        {
            // The host lives in an inner block because its callback writes to out by reference:
            // the host is gone before out is returned.
            game_host host({}, host_options{.seed = 4, .sound = false});
            host.w.log.set_sink([](std::string_view) {});
            host.on_run_done = [&out](const eng::replay& r) { out = r; };
            enter_level_from_menu(host);
            // 360 frames, six seconds at 60 a second.
            autopilot_frames(host, 60 * 6);
            host.push(eng::events::key_down(eng::key::escape));
            // The key needs a frame or more to end the level. The loop stops as soon as the
            // recording does, and after ten frames at the latest, so a run that never ends cannot
            // hang the tests.
            for (int f = 0; f < 10 && host.recording(); ++f) host.run_frame(1.0f / 60);
        }
        return out;
    }();
    return run;
}

struct forged_case {
    const char* name;
    // Changes a copy of the honest run, so cases do not affect each other.
    std::function<void(eng::replay&)> edit;
    // Part of the expected error text. It ties a case to its own reason, so a refusal by some
    // other check does not pass.
    const char* refusal;  // in the error
};

const forged_case forged[] = {
    {"a_carried_score_of_a_billion",
     [](eng::replay& r) {
         // The claimed score is raised by the same amount, so the claim still agrees with the
         // carried score and the start itself has to be refused.
         carried(r, "score") = "1000000000";
         r.claim.score += 1000000000;
     },
     "score of 1000000000"},
    {"a_carried_score_of_five", [](eng::replay& r) { carried(r, "score") = "5"; }, "not 0"},
    {"a_carried_score_that_is_no_number", [](eng::replay& r) { carried(r, "score") = "ten"; }, "not 0"},
    {"a_single_level_scene", [](eng::replay& r) { r.start.scene = "fase8"; }, "no player can enter"},
    {"the_solo_level_one", [](eng::replay& r) { r.start.scene = "fase1_solo"; }, "no player can enter"},
    {"level_one_without_the_menu", [](eng::replay& r) { carried(r, "ads") = "0"; }, "without the menu"},
    {"a_value_no_entry_carries", [](eng::replay& r) { r.carried.push_back({"personagem.vida", "9"}); },
     "which no level entry carries"},
    {"a_value_twice", [](eng::replay& r) { r.carried.push_back({"pop_nick", "0"}); }, "twice"},
    {"a_value_left_out",
     [](eng::replay& r) { std::erase_if(r.carried, [](const eng::replay_value& v) { return v.name == "ad_network.clock"; }); },
     "lacks"},
    {"an_ad_timer_past_its_stop", [](eng::replay& r) { carried(r, "ads.tempo") = f32_hex(1e9f); }, "ad timer"},
    {"an_ad_timer_not_a_number",
     [](eng::replay& r) { carried(r, "ads.tempo") = f32_hex(std::numeric_limits<float>::quiet_NaN()); }, "ad timer"},
    {"an_endless_network_clock",
     [](eng::replay& r) { carried(r, "ad_network.clock") = f64_hex(std::numeric_limits<double>::infinity()); },
     "ad network"},
    {"a_sound_pause_of_two", [](eng::replay& r) { carried(r, "audio_paused") = "2"; }, "sound pause"},
    {"an_unknown_unit_loaded", [](eng::replay& r) { carried(r, "ad_network.loaded") = "Free_Lives"; }, "loaded ads"},
    {"a_unit_loaded_twice",
     [](eng::replay& r) { carried(r, "ad_network.loaded") = "Android_Rewarded,Android_Rewarded"; }, "loaded ads"},
    {"a_show_heard_by_no_known_part",
     [](eng::replay& r) { carried(r, "ad_network.shows") = "Android_Interstitial,0,personagem,0"; }, "shows"},
    {"a_load_due_far_ahead",
     [](eng::replay& r) { carried(r, "ad_network.loads") = "Android_Rewarded,0,," + f64_hex(1e8); }, "loads"},
    {"an_ad_up_for_less_than_no_time",
     [](eng::replay& r) { carried(r, "ad_network.on_screen") = "Android_Interstitial,ads," + f32_hex(-1) + ",0,0"; },
     "ad on screen"},
    {"more_requests_than_a_run_makes",
     [](eng::replay& r) {
         // Builds 65 entries joined by semicolons, with none before the first. Each has the four
         // fields of the late load above, here due at 0, so it is their number that gets refused.
         std::string many;
         for (int i = 0; i < 65; ++i) many += (i ? ";" : "") + std::string("Android_Rewarded,0,,0");
         carried(r, "ad_network.loads") = many;
     },
     "too many"},
    {"a_tick_after_the_level_ends", [](eng::replay& r) { ++r.ticks; }, "after its level ends"},
    {"input_after_the_level_ends",
     [](eng::replay& r) {
         // Frames counted from 0 end at ticks - 1, so an event at ticks is the first one past the
         // run. The tick count stays as it was.
         eng::replay_event e;
         e.frame = r.ticks;
         e.event = eng::events::key_down(eng::key::space);
         r.events.push_back(e);
     },
     "after its level ends"},
};

// The TEST_P cases run under the suite name cases/forged_starts, so the plain TESTs named
// forged_starts below can share the name without sharing this fixture.
class forged_starts : public ::testing::TestWithParam<forged_case> {};

TEST_P(forged_starts, are_refused) {
    // The edits assume a run that was finished by going back to the menu. If the honest run stops
    // doing that, this says so before a case fails for a confusing reason.
    ASSERT_EQ(honest_run().claim.final_scene, "menu");
    eng::replay r = honest_run();
    GetParam().edit(r);
    // Encoded first, so the forged run goes through the same decoding as a stored one.
    const replay_result v = verify_replay(eng::encode_replay(r));
    EXPECT_FALSE(v.matches);
    EXPECT_NE(v.error.find(GetParam().refusal), std::string::npos) << v.error;
}

// Case names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(cases, forged_starts, ::testing::ValuesIn(forged),
                         [](const auto& info) { return std::string(info.param.name); });

// The control for the cases above: the same run passes without an edit, so their refusals come
// from the edits.
TEST(forged_starts, the_untouched_run_verifies) {
    const replay_result v = verify_replay(eng::encode_replay(honest_run()));
    // Checked before the match, so a replay that cannot even be decoded is told apart from one
    // that plays out differently.
    ASSERT_TRUE(v.read) << v.error;
    EXPECT_TRUE(v.matches) << v.error;
}

TEST(forged_starts, a_run_from_a_level_loaded_straight_away_is_refused) {
    eng::replay out;
    {
        game_host host({}, host_options{.seed = 4, .sound = false});
        host.w.log.set_sink([](std::string_view) {});
        host.on_run_done = [&out](const eng::replay& r) { out = r; };
        // The only real difference from the honest run's entry: the scene is started directly,
        // with the same seed and no menu before it.
        host.start("fase1");
        autopilot_frames(host, 120);
        // Nothing leaves the level here, so the recording is closed by hand while the host and its
        // callback still exist.
        host.finish_run();
    }
    const replay_result v = verify_replay(eng::encode_replay(out));
    EXPECT_FALSE(v.matches);
    // The same refusal as for the forged run whose carried ads value was set to 0, reached here by
    // a run that was really played.
    EXPECT_NE(v.error.find("without the menu"), std::string::npos) << v.error;
}

} // namespace

namespace {

TEST(run_score, stops_short_of_overflowing) {
    level_run run;
    // Five short of the limit, so adding 100 has to stop at the limit and drop the other 95.
    run.pontos = level_run::pontos_max - 5;
    run.somarpontos(100);
    EXPECT_EQ(run.pontos, level_run::pontos_max);
    // A plain addition here would overflow a signed int, so the limit has to be applied without
    // first forming the sum in an int.
    run.somarpontos(std::numeric_limits<int>::max());
    EXPECT_EQ(run.pontos, level_run::pontos_max);
    // Well below the limit the points simply add up: 40 and 10 give 50.
    run.pontos = 40;
    run.somarpontos(10);
    EXPECT_EQ(run.pontos, 50);
}

} // namespace
