// The menu through the real executable: mute across a restart, a level
// button starting the game, and screenshots in both colour modes.
#include "runner_fixture.hpp"

namespace {

using menu_runner = runner_fixture;

// Starts the real executable without a window, feeds it small input scripts and checks the exit
// code, the JSON report and the pictures it writes. The fixture's write(), path() and read() carry
// scripts in and results out. Settings pass from one run to the next through a shared --data-dir.
TEST_F(menu_runner, mute_twice_is_sound_on_and_one_press_survives_a_restart) {
    write("twice.txt", "0.5 press bt_mutar\n1.0 press bt_mutar\n");
    ASSERT_EQ(run("--headless --scene menu --seconds 1.5 --input " + path("twice.txt") + " --report " + path("a.json"))
                  .exit_code,
              0);
    EXPECT_EQ(nlohmann::json::parse(read("a.json"))["settings"]["mutado"], 0);

    std::string data = " --data-dir " + path("data");
    write("once.txt", "0.5 press bt_mutar\n");
    ASSERT_EQ(run("--headless --scene menu --seconds 1 --input " + path("once.txt") + data).exit_code, 0);
    // A new run reads the stored mute and keeps writing it.
    ASSERT_EQ(run("--headless --scene menu --seconds 1 --report " + path("b.json") + data).exit_code, 0);
    // This run had no input script, so the 1 can only come from the data directory the run before
    // it wrote to.
    EXPECT_EQ(nlohmann::json::parse(read("b.json"))["settings"]["mutado"], 1);
}

TEST_F(menu_runner, a_later_level_button_starts_the_game_at_level_1) {
    // The second press comes 0.1 seconds after the first, while the start begun by fase4 is under
    // way.
    write("in.txt", "0.8 press fase4\n0.9 press fase1\n");
    ASSERT_EQ(run("--headless --scene menu --seconds 2.5 --set fase4=2 --set estrelas4=1 --set pegouvida=1 --input " +
                  path("in.txt") + " --report " + path("r.json"))
                  .exit_code,
              0);
    auto report = nlohmann::json::parse(read("r.json"));
    EXPECT_EQ(report["final_scene"], "fase1");
    // The run began with pegouvida at 1, so 0 here shows that the start reset it.
    EXPECT_EQ(report["settings"]["pegouvida"], 0);
    EXPECT_EQ(report["settings"]["vida"], 3);
}

TEST_F(menu_runner, screenshots_of_the_splash_and_the_menu_in_both_colour_modes) {
    const char* runs[] = {
        "--scene splash --at 2",
        "--scene menu --at 3 --set fase1=2 --set estrelas1=2 --set fase2=1 --set highscore=1234567",
        "--scene menu --at 3 --set visual_retro=1 --set fase1=2 --set estrelas1=3",
    };
    // The counter gives each run its own file, shot0.png to shot2.png.
    int i = 0;
    for (const char* r : runs) {
        std::string png = "shot" + std::to_string(i++) + ".png";
        ASSERT_EQ(run(std::string("--headless ") + r + " --screenshot " + path(png)).exit_code, 0) << r;
        std::string data = read(png);
        // The size is asserted first, which also keeps the substr below in range.
        ASSERT_GT(data.size(), 1000u) << r;
        // A PNG file begins with the byte 0x89 followed by these three letters, hence the offset
        // of 1.
        EXPECT_EQ(data.substr(1, 3), "PNG") << r;
    }
}

} // namespace
