// Watching the best run from the menu, through the real executable: the
// button is there only with a kept best run, a press plays the run on
// screen, and the run's end or the back key brings the menu back with the
// player's progress, high score and kept runs as they were.
#include <filesystem>

#include "runner_fixture.hpp"

namespace {

class watch_best_run : public runner_fixture {
protected:
    // A data directory with a best run kept from 30 s of level 1, and the
    // player's progress stored beside it: level 2 open, a high score lower
    // than the run's.
    void keep_a_run(const std::string& data) {
        ASSERT_EQ(run("--headless --scene menu --bot --seconds 30 --data-dir " + path("played")).exit_code, 0);
        std::filesystem::create_directories(path(data));
        std::filesystem::copy_file(path("played/best_run.ppr"), path(data + "/best_run.ppr"));
        ASSERT_EQ(run("--headless --scene menu --seconds 1 --set fase2=1 --set highscore=5 --data-dir " + path(data))
                      .exit_code,
                  0);
    }

    // The scene on screen and whether the button shows, at each dump.
    struct seen {
        std::string scene;
        bool button = false;
    };
    std::vector<seen> dumps(const std::string& name) const {
        std::vector<seen> out;
        for (const nlohmann::json& d : read_json_lines(name)) {
            const nlohmann::json* b = object_named(d, "bt_assistir");
            out.push_back({d["scene"], b && (*b)["active"] == true});
        }
        return out;
    }
};

TEST_F(watch_best_run, the_menu_offers_no_run_when_none_is_kept) {
    ASSERT_EQ(run("--headless --scene menu --seconds 1 --dump " + path("d.jsonl") + " --dump-at 0.5 --data-dir " +
                  path("fresh"))
                  .exit_code,
              0);
    ASSERT_EQ(dumps("d.jsonl").size(), 1u);
    EXPECT_EQ(dumps("d.jsonl")[0].scene, "menu");
    EXPECT_FALSE(dumps("d.jsonl")[0].button);
}

TEST_F(watch_best_run, plays_on_screen_and_brings_the_menu_back_with_nothing_written) {
    keep_a_run("data");
    const std::string settings = read("data/settings.txt");
    const std::string best = read("data/best_run.ppr");
    ASSERT_FALSE(best.empty());
    struct row {
        const char* how;
        const char* input;  // after the press at 0.5 s
        double back_by;     // seconds: the menu is on screen again
    } rows[] = {
        // 30 s of play at 4x from 1 s on: over by about 8.5 s.
        {"to its end at 4x", "1 key right down\n1.1 key right up\n1.2 key d down\n1.3 key d up\n", 10},
        {"left by the back key", "3 key escape down\n3.1 key escape up\n", 3.5},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.how);
        write("in.txt", std::string("0.5 press bt_assistir\n") + r.input);
        const std::string at = "0.4,2," + std::to_string(r.back_by) + "," + std::to_string(r.back_by + 1);
        run_result got = run("--headless --scene menu --seconds " + std::to_string(r.back_by + 1.5) + " --input " +
                             path("in.txt") + " --dump " + path("d.jsonl") + " --dump-at " + at + " --report " +
                             path("r.json") + " --data-dir " + path("data"));
        ASSERT_EQ(got.exit_code, 0) << got.err;
        const std::vector<seen> d = dumps("d.jsonl");
        ASSERT_EQ(d.size(), 4u);
        EXPECT_EQ(d[0].scene, "menu");
        EXPECT_TRUE(d[0].button) << "a kept best run is offered";
        EXPECT_EQ(d[1].scene, "fase1") << "the run plays on screen";
        EXPECT_EQ(d[2].scene, "menu");
        EXPECT_TRUE(d[2].button);
        EXPECT_EQ(d[3].scene, "menu");
        const nlohmann::json report = nlohmann::json::parse(read("r.json"));
        EXPECT_EQ(report["final_scene"], "menu");
        EXPECT_EQ(report["settings"]["highscore"], 5);
        EXPECT_EQ(report["settings"]["fase2"], 1);
        EXPECT_EQ(read("data/settings.txt"), settings) << "no progress or score written";
        EXPECT_EQ(read("data/best_run.ppr"), best);
        EXPECT_FALSE(std::filesystem::exists(path("data/last_run.ppr"))) << "watching is not a run of the player";
    }
}

TEST_F(watch_best_run, a_damaged_best_run_is_not_offered_and_the_next_run_takes_its_place) {
    std::filesystem::create_directories(path("data"));
    write("data/best_run.ppr", "PPRY but nothing a replay holds");
    ASSERT_EQ(run("--headless --scene menu --seconds 1 --dump " + path("d.jsonl") + " --dump-at 0.5 --log " +
                  path("log.txt") + " --data-dir " + path("data"))
                  .exit_code,
              0);
    ASSERT_EQ(dumps("d.jsonl").size(), 1u);
    EXPECT_FALSE(dumps("d.jsonl")[0].button);
    EXPECT_NE(read("log.txt").find("the kept best run is unreadable"), std::string::npos) << read("log.txt");
    ASSERT_EQ(run("--headless --scene fase1 --seconds 3 --data-dir " + path("data")).exit_code, 0);
    EXPECT_NE(read("data/best_run.ppr").substr(0, 4), "PPRY but") << "the played run replaced it";
    ASSERT_EQ(run("--headless --scene menu --seconds 1 --dump " + path("e.jsonl") + " --dump-at 0.5 --data-dir " +
                  path("data"))
                  .exit_code,
              0);
    EXPECT_TRUE(dumps("e.jsonl")[0].button);
}

} // namespace
