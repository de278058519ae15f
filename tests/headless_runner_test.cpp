// The headless runner through the real executable: arguments, dumps,
// reports, settings and scripted input.
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <utility>

#include "runner_fixture.hpp"

#include "game/core/run_state.hpp"

namespace {

using headless = runner_fixture;

TEST_F(headless, bad_arguments_and_unknown_scenes_exit_2_with_one_line) {
    // Each row breaks one rule. The last gives two lengths that are each accepted alone, one
    // second and two frames, so the refusal must come from the pair.
    const char* cases[] = {
        "--headless",                                  // no scene
        "--headless --scene nosuchscene --frames 1",
        "--headless --scene sandbox --frames -3",
        "--headless --scene sandbox --dt 0",
        "--headless --scene sandbox --bogus",
        "--headless --scene sandbox --set novalue",
        "--headless --scene sandbox --dump-at 1,x --dump d.json",
        "--headless --scene sandbox --seconds 1 --frames 2",
    };
    for (const char* c : cases) {
        run_result r = run(c);
        EXPECT_EQ(r.exit_code, 2) << c;
        // Exactly one newline: a silent failure counts 0 and a usage page several, and both fail
        // here.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c << ": " << r.err;
    }
}

TEST_F(headless, runs_outside_sane_bounds_are_one_line_and_exit_2) {
    // Rows differ in where they must be caught. Eleven nines still fit a 64-bit integer, so that
    // row needs a bound, while the longer one already overflows in parsing. 864000 seconds at
    // 0.000001 is 8.64e11 frames, though neither number is absurd alone. Comparisons with nan are
    // false, so a check that only asks whether a value is too low or too high lets it through.
    const char* cases[] = {
        "--frames 0",                          // a silent empty run
        "--seconds 0",
        "--seconds 0.00000000001",             // no whole frame
        "--seconds 1e9",                       // decades
        "--frames 99999999999",                // hours of real time
        "--frames 99999999999999999999999",    // not even a long
        "--seconds 864000 --dt 0.000001",      // ten days of microsecond frames
        "--dt 0.0000000001",                   // shorter than a microsecond
        "--dt 1e300",
        "--seconds 1 --screenshot s.png --at 1e12",
        "--seconds 1 --screenshot s.png --at -1",
        "--seconds 1 --dump d.json --dump-at 1,1e300",
        "--seconds nan",
        "--seconds inf",
    };
    for (const char* c : cases) {
        run_result r = run(std::string("--headless --scene sandbox ") + c);
        EXPECT_EQ(r.exit_code, 2) << c;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c << ": " << r.err;
    }
    // Half a second at a ten-second step is a twentieth of a frame and must still run, so refusing
    // every run shorter than its step would break this.
    EXPECT_EQ(run("--headless --scene sandbox --seconds 0.5 --dt 10").exit_code, 0) << "one long frame is a run";
}

TEST_F(headless, output_paths_are_checked_before_the_run_starts) {
    std::filesystem::create_directories(dir / "a_dir");
    // Opening a pipe for writing normally blocks until somebody reads it, so a runner that simply
    // opened its output would hang here. ASSERT, because without the pipe the path would be an
    // ordinary new file and the case would test nothing.
    ASSERT_EQ(::mkfifo(path("nobody_reads").c_str(), 0600), 0);
    const std::string cases[] = {
        "--report " + path("no/such/dir/r.json"),
        "--log " + path("a_dir"),
        "--dump-at 1 --dump " + path("nobody_reads"),
        "--screenshot " + path("missing/s.png") + " --at 1",
        "--audio-out " + path("a_dir"),
        "--record " + path("no/such/dir/run.ppr"),
    };
    for (const std::string& c : cases) {
        // The --set gives the run something to save in the data directory, which makes the
        // directory's absence below a sign that the run did not get that far.
        run_result r = run("--headless --scene sandbox --seconds 2 --data-dir " + path("data") + " --set fase1=2 " + c);
        EXPECT_EQ(r.exit_code, 2) << c;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c << ": " << r.err;
        // The test itself never creates this directory. One case that leaves it behind also fails
        // the cases after it, so read the first failure.
        EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "nothing ran: " << c;
    }
}

TEST_F(headless, an_output_that_fails_while_written_exits_2_with_one_line) {
    // On Linux this device opens normally and refuses each write as if the disk were full, so a
    // check made before the run passes and the error comes only while writing, perhaps as late as
    // the flush or close.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    for (const char* c : {"--report /dev/full", "--dump-at 0.1 --dump /dev/full", "--screenshot /dev/full --at 0.1"}) {
        run_result r = run("--headless --scene sandbox --seconds 0.3 --log " + path("log.txt") + " " + c);
        EXPECT_EQ(r.exit_code, 2) << c;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c << ": " << r.err;
        // The line must name the output that failed, since a run can write several.
        EXPECT_NE(r.err.find("/dev/full"), std::string::npos) << c << ": " << r.err;
    }
}

TEST_F(headless, an_input_file_that_is_not_a_regular_file_is_refused_without_blocking) {
    // With no writer at the other end, a plain open for reading would wait forever.
    ASSERT_EQ(::mkfifo(path("in.fifo").c_str(), 0600), 0);
    // Reached through a link, so the kind of file has to be judged at the link's target. Its data
    // has no end, and reading it whole would not finish.
    std::filesystem::create_symlink("/dev/zero", path("zero.txt"));
    std::filesystem::create_directories(dir / "in_dir");
    for (const char* name : {"in.fifo", "zero.txt", "in_dir", "missing.txt"}) {
        // Both options that read a file are tried with all four names, eight runs in total.
        for (const char* args : {"--scene sandbox --frames 5 --input ", "--replay "}) {
            run_result r = run(std::string("--headless ") + args + path(name));
            EXPECT_EQ(r.exit_code, 2) << args << name;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << name << ": " << r.err;
        }
    }
}

TEST_F(headless, outside_text_in_an_error_is_escaped_to_one_printable_line) {
    // printf in the shell makes the bytes: newline, ESC, CR, a right-to-left override.
    const std::string bad_names[] = {"'no\nscene'", "\"$(printf '\\033[31mred\\033[0m')\"",
                                     "\"$(printf 'two\\rlines')\"", "\"$(printf '\\342\\200\\256evil')\""};
    for (const std::string& name : bad_names) {
        run_result r = run("--headless --scene " + name + " --frames 1");
        EXPECT_EQ(r.exit_code, 2) << name;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << name << ": " << r.err;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << name;
        EXPECT_EQ(r.err.find('\r'), std::string::npos) << name;
        // These three bytes are the UTF-8 form of U+202E, written in octal as 342 200 256 in the
        // last name above.
        EXPECT_EQ(r.err.find("\xe2\x80\xae"), std::string::npos) << name;
    }
    // The -- ends printf's own options, otherwise a format that begins with dashes could be taken
    // for one.
    run_result r = run("--headless --scene sandbox --frames 1 \"$(printf -- '--bo\\033gus')\"");
    // Octal 033 is hex 1B: the byte must be shown as visible text, not dropped, so the reader can
    // still tell what was typed.
    EXPECT_NE(r.err.find("--bo\\x1Bgus"), std::string::npos) << r.err;
}

TEST_F(headless, a_menu_opened_directly_logs_no_unhandled_error) {
    write("in.txt", "1 press bt_ranking\n");
    ASSERT_EQ(run("--headless --scene menu --seconds 3 --set highscore=1200 --set nome=Ace --input " + path("in.txt") +
                  " --log " + path("log.txt")).exit_code, 0);
    std::string log = read("log.txt");
    EXPECT_EQ(log.find("unhandled error"), std::string::npos) << log;
    // An empty log would pass the check above; this line proves that the press led to the
    // ranking's sign-in answer.
    EXPECT_NE(log.find("not signed in"), std::string::npos) << log;
}

TEST_F(headless, a_malformed_input_line_is_named) {
    // The first line is valid, so the expected number shows that counting starts at 1. The bad
    // line is due at 1 second, long after five frames have passed, so the file must be checked
    // whole and not as its events come due.
    write("in.txt", "0 touch 1 2\n1 wiggle\n");
    run_result r = run("--headless --scene sandbox --frames 5 --input " + path("in.txt"));
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("line 2"), std::string::npos) << r.err;
}

TEST_F(headless, dumps_report_and_the_same_run_twice) {
    std::string args = "--headless --scene sandbox --seconds 2 --seed 7 --dump-at 0.5,1,2 --dump ";
    ASSERT_EQ(run(args + path("a.json") + " --report " + path("r.json")).exit_code, 0);
    ASSERT_EQ(run(args + path("b.json")).exit_code, 0);
    // Compared as text, so object order and number formatting must repeat too, and nothing taken
    // from the real clock may enter a dump. Only the first run writes a report, which must not
    // alter the simulation.
    EXPECT_EQ(read("a.json"), read("b.json")) << "same arguments, same run";

    auto dumps = read_json_lines("a.json");
    ASSERT_EQ(dumps.size(), 3u);
    EXPECT_DOUBLE_EQ(dumps[1]["t"].get<double>(), 1.0);
    EXPECT_EQ(dumps[1]["scene"], "sandbox");
    // With no --dt a second is 60 frames, which also gives the 120 frames for two seconds below.
    EXPECT_EQ(dumps[1]["frame"], 60);
    const auto* turret = object_named(dumps[1], "turret");
    ASSERT_NE(turret, nullptr);
    for (const char* k : {"name", "tag", "active", "layer", "x", "y", "z", "sx", "sy", "sz", "parent"})
        EXPECT_TRUE(turret->contains(k)) << k;
    EXPECT_TRUE(dumps[1]["statics"].contains("tiro_player_pool.SharedInstance"));
    const auto* shot = object_named(dumps[1], "tiro_player(Clone)");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ((*shot)["parent"], "tiros_player");

    auto report = nlohmann::json::parse(read("r.json"));
    EXPECT_EQ(report["frames"], 120);
    EXPECT_DOUBLE_EQ(report["sim_seconds"].get<double>(), 2.0);
    EXPECT_EQ(report["final_scene"], "sandbox");
    // Timings and peaks vary with the machine or the scene's content, so only their presence is
    // checked.
    for (const char* k : {"wall_seconds", "update_us_avg", "update_us_max", "peak_objects", "log_lines", "settings"})
        EXPECT_TRUE(report.contains(k)) << k;
}

TEST_F(headless, set_writes_typed_settings_that_persist_in_the_data_dir) {
    // The value decides the type: 2 is stored as an integer and 0.5 as a real. Only the first =
    // separates name from value, so nome=Ace=1 keeps "Ace=1".
    std::string args = "--headless --scene sandbox --frames 2 --data-dir " + path("data") +
                       " --set fase3=2 --set sensibilidade=0.5 --set nome=Ace=1 --report " + path("r.json");
    ASSERT_EQ(run(args).exit_code, 0);
    auto s = nlohmann::json::parse(read("r.json"))["settings"];
    EXPECT_EQ(s["fase3"], 2);
    EXPECT_DOUBLE_EQ(s["sensibilidade"].get<double>(), 0.5);
    EXPECT_EQ(s["nome"], "Ace=1");
    // A second run without --set still finds them.
    ASSERT_EQ(run("--headless --scene sandbox --frames 1 --data-dir " + path("data") + " --report " +
                  path("r2.json")).exit_code, 0);
    // Read from a second report file, so the first run's output cannot satisfy this; the value can
    // only have come through the shared data directory.
    EXPECT_EQ(nlohmann::json::parse(read("r2.json"))["settings"]["fase3"], 2);
}

TEST_F(headless, a_damaged_settings_file_keeps_what_it_can) {
    std::filesystem::create_directories(dir / "data");
    // The heading is intact and only the line after it is unreadable.
    write("data/settings.txt", "parsec-patrol settings 1\n\x01\x02 garbage\n");
    ASSERT_EQ(run("--headless --scene sandbox --frames 1 --data-dir " + path("data") + " --set fase1=1 --log " +
                  path("log.txt")).exit_code, 0);
    EXPECT_NE(read("log.txt").find("settings"), std::string::npos);
    // The damage must not stop saving: the new setting has to reach the same file.
    EXPECT_NE(read("data/settings.txt").find("fase1"), std::string::npos);
}

TEST_F(headless, huge_and_tiny_frame_times_finish) {
    // Four seconds make 4000 frames, 8 frames and 2 frames.
    for (const char* dt : {"0.001", "0.5", "2"}) {
        run_result r = run(std::string("--headless --scene sandbox --seconds 4 --dt ") + dt);
        EXPECT_EQ(r.exit_code, 0) << dt << r.err;
    }
}

// The window with no display at all: one line that says so, exit 2,
// rather than a game running where nobody sees it.
TEST_F(headless, the_window_without_a_display_says_so_and_exits_2) {
    // SDL_VIDEODRIVER is removed as well, because it could select a driver that needs no display
    // and the window would then open.
    run_result r = run_in_env("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--data-dir " + path("data"));
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// As on the desktop: the back key on the menu asks, "QUIT" ends the run.
TEST_F(headless, the_menus_quit_question_ends_the_run) {
    // The question is asked twice, first by the key and then by bt_sair. The press at 2.5 must
    // leave the game running, or the run would end a second before the time expected below.
    write("in.txt",
          "2.0 key escape down\n"
          "2.0 key escape up\n"
          "2.5 press bt_sair_nao\n"
          "3.0 press bt_sair\n"
          "3.5 press bt_sair_sim\n");
    ASSERT_EQ(run("--headless --scene menu --seconds 20 --input " + path("in.txt") + " --report " + path("r.json"))
                  .exit_code,
              0);
    auto report = nlohmann::json::parse(read("r.json"));
    EXPECT_EQ(report["final_scene"], "menu");
    EXPECT_NEAR(report["sim_seconds"].get<double>(), 3.5, 0.05) << "ended by the quit, not by the clock";
}

// The ship's position in each dump, by time.
std::map<double, std::pair<double, double>> ship_track(const std::vector<nlohmann::json>& dumps) {
    // Keyed by time, so callers walk the dumps in time order. A dump without a Player adds no
    // entry, which the caller notices by the size.
    std::map<double, std::pair<double, double>> out;
    for (const auto& d : dumps)
        for (const auto& o : d["objects"])
            if (o["name"] == "Player") out[d["t"].get<double>()] = {o["x"].get<double>(), o["y"].get<double>()};
    return out;
}

// One finger steers while a second taps the special button (world point
// 7.44, -3.56 is its middle), lifts, and holds it again while the first
// lets go: the ship follows finger 0 only and never jumps to finger 1.
TEST_F(headless, a_second_finger_fires_the_special_while_the_first_steers) {
    // The finger is the optional third number after touch and is 0 when left out: in "touch -4 1"
    // the 1 is y, while in "touch 7.44 -3.56 1" it is the finger.
    write("in.txt",
          "1.0 touch -5 0\n"
          "1.3 touch -4 1\n"
          "1.6 touch -3 1\n"
          "2.0 touch 7.44 -3.56 1\n"
          "2.1 release 1\n"
          "2.4 touch -3 2 0\n"
          "2.8 touch 7.44 -3.56 1\n"
          "3.0 release 0\n"
          "3.5 release 1\n");
    // The dumps fall before the second finger lands, after the first has moved on, while only the
    // second is down, and after both have lifted.
    ASSERT_EQ(run("--headless --scene fase1 --seconds 4 --input " + path("in.txt") + " --dump-at 1.9,2.7,3.4,3.9 --dump " +
                  path("d.json") + " --report " + path("r.json"))
                  .exit_code,
              0);
    auto report = nlohmann::json::parse(read("r.json"));
    // Finger 1 lands at 2.0 and 2.8. The second touch is held for 0.7 seconds and must still count
    // once.
    EXPECT_EQ(report["specials_fired"], 2) << "each tap of the second finger fires one";
    auto ship = ship_track(read_json_lines("d.json"));
    // Stops here on a missing dump, because the loop below indexes the four wanted positions in
    // step with the map.
    ASSERT_EQ(ship.size(), 4u);
    const std::pair<double, double> want[] = {{-3, 1}, {-3, 2}, {-3, 2}, {-3, 2}};
    int i = 0;
    for (const auto& [t, at] : ship) {
        // A jump to the button would put x near 7.44, over ten units from -3, so 0.1 only allows
        // for the ship settling.
        EXPECT_NEAR(at.first, want[i].first, 0.1) << "at " << t;
        EXPECT_NEAR(at.second, want[i].second, 0.1) << "at " << t;
        ++i;
    }
}

} // namespace
