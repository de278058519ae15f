// The start-up through the real executable: the splash ends in the menu,
// the plain splash waits 3 seconds, and the intro interstitial is asked
// for only from the second run on.
#include "runner_fixture.hpp"

namespace {

using splash_runner = runner_fixture;

TEST_F(splash_runner, the_splash_ends_in_the_menu) {
    ASSERT_EQ(run("--headless --scene splash --seconds 8 --report " + path("r.json")).exit_code, 0);
    auto report = nlohmann::json::parse(read("r.json"));
    EXPECT_EQ(report["final_scene"], "menu");
    EXPECT_EQ(report["settings"]["anuncio"], 50);
    EXPECT_EQ(report["settings"]["anuncio_intro"], 1);
    EXPECT_EQ(report["settings"]["fase1"], 1) << "the first run unlocks level 1";
}

TEST_F(splash_runner, the_plain_splash_loads_the_menu_three_seconds_after_its_first_frame) {
    ASSERT_EQ(run("--headless --scene splash_simple --seconds 4 --dump-at 2.95,3.05 --dump " + path("d.json"))
                  .exit_code,
              0);
    auto dumps = read_json_lines("d.json");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["scene"], "splash_simple");
    EXPECT_EQ(dumps[1]["scene"], "menu");
}

TEST_F(splash_runner, the_intro_interstitial_is_asked_for_from_the_second_run_on) {
    std::string data = " --data-dir " + path("data");
    for (int n = 1; n <= 2; ++n) {
        std::string log = "log" + std::to_string(n) + ".txt";
        ASSERT_EQ(run("--headless --scene splash --seconds 6 --log " + path(log) + data).exit_code, 0);
        bool asked = read(log).find("Showing Ad:") != std::string::npos;
        EXPECT_EQ(asked, n == 2) << "run " << n << ":\n" << read(log);
    }
}

} // namespace
