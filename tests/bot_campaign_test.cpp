// The whole campaign through the real executable, as CI and a player's
// tools run it: the autopilot from the start-up screen to the end scene,
// the closing report's campaign counters on every run, and the same run
// twice.
#include <unistd.h>

#include "runner_fixture.hpp"

namespace {

using bot_runs = runner_fixture;

// Takes the report by value, so the caller's copy stays whole, and drops the fields that depend on
// real time: they differ between two otherwise equal runs. Erasing a key that is absent does
// nothing.
nlohmann::json without_clocks(nlohmann::json r) {
    for (const char* k : {"wall_seconds", "update_us_avg", "update_us_max"}) r.erase(k);
    return r;
}

TEST_F(bot_runs, the_autopilot_plays_the_campaign_from_the_start_up_into_the_end_scene) {
    // Asserted rather than expected, because parsing a report that a failed run never wrote would
    // throw.
    ASSERT_EQ(run("--headless --scene splash --bot --report " + path("r.json")).exit_code, 0);
    auto r = nlohmann::json::parse(read("r.json"));
    EXPECT_EQ(r["final_scene"], "fimjogo");
    EXPECT_LT(r["sim_seconds"].get<double>(), 3600) << "the run ends with the campaign";
    EXPECT_EQ(r["level_reached"], 8);
    EXPECT_EQ(r["bosses_killed"], 8);
    EXPECT_GE(r["lives"].get<int>(), 1);
    EXPECT_GE(r["specials_fired"].get<int>(), 8) << "at least one at every boss";
    // At least half of the enemies must fall, kept in whole numbers: 50 kills of 100 pass (100 >=
    // 100), 49 do not (98).
    EXPECT_GE(r["enemies_killed"].get<int>() * 2, r["enemies_spawned"].get<int>());
    EXPECT_LE(r["enemies_killed"].get<int>(), r["enemies_spawned"].get<int>());
    EXPECT_GT(r["score"].get<int>(), 0);
    EXPECT_EQ(r["settings"]["highscore"], r["score"]);
    for (int level = 1; level <= 8; ++level)
        EXPECT_EQ(r["settings"]["fase" + std::to_string(level)], 2) << "level " << level << " completed";
}

TEST_F(bot_runs, every_run_reports_what_it_did) {
    // Level 1's first wave (nine of the pooled kind, 10 points each) and two
    // specials fired by hand.
    write("in.txt", "1 press bt_especial\n2 press bt_especial\n");
    ASSERT_EQ(run("--headless --scene fase1 --seconds 5 --input " + path("in.txt") + " --report " + path("r.json"))
                  .exit_code,
              0);
    auto r = nlohmann::json::parse(read("r.json"));
    EXPECT_EQ(r["level_reached"], 1);
    EXPECT_EQ(r["enemies_spawned"], 9);
    EXPECT_GT(r["enemies_killed"].get<int>(), 0) << "the ship fires by itself";
    // Holds because only the first wave has spawned: 7 kills must give exactly 70 points.
    EXPECT_EQ(r["score"], 10 * r["enemies_killed"].get<int>());
    EXPECT_EQ(r["specials_fired"], 2);
    EXPECT_EQ(r["bosses_killed"], 0);
    // The ship may or may not be hit in these five seconds; one hit gives 2 + 1, none gives 3 + 0.
    EXPECT_EQ(r["lives"].get<int>() + r["deaths"].get<int>(), 3);

    ASSERT_EQ(run("--headless --scene menu --seconds 1 --report " + path("m.json")).exit_code, 0);
    auto m = nlohmann::json::parse(read("m.json"));
    // A counter absent from the report fails too: looking up a missing key yields null, which is
    // not equal to 0.
    for (const char* k : {"level_reached", "score", "lives", "deaths", "enemies_spawned", "enemies_killed",
                          "bosses_killed", "specials_fired"})
        EXPECT_EQ(m[k], 0) << k << " outside a level";
}

TEST_F(bot_runs, the_same_autopilot_run_twice_is_the_same_run) {
    // Both dump times fall before the run's end at 100 seconds. The trailing space lets each run
    // append its own dump path.
    std::string args = "--headless --scene fase1 --bot --seconds 100 --seed 4 --dump-at 50,99 --dump ";
    ASSERT_EQ(run(args + path("a.json") + " --report " + path("ra.json")).exit_code, 0);
    ASSERT_EQ(run(args + path("b.json") + " --report " + path("rb.json")).exit_code, 0);
    // The dumps must match byte for byte; the reports are parsed first so that their clock fields
    // can be removed.
    EXPECT_EQ(read("a.json"), read("b.json"));
    EXPECT_EQ(without_clocks(nlohmann::json::parse(read("ra.json"))),
              without_clocks(nlohmann::json::parse(read("rb.json"))));
}

} // namespace
