// A player who leaves the game mid-level and comes back, and the back key
// on the menu, as the headless runner plays them from an input script and
// its dumps show them.
#include <string>

#include "runner_fixture.hpp"

namespace {

// Each test writes a script of timed input, plays it through the headless runner and looks at the
// JSON dumps taken at the times it asked for. Only what the dumps show is checked, so the names
// here are those of scene objects and dumped statics.
class leaving : public runner_fixture {
protected:
    // The dumps of a run, by time.
    std::vector<nlohmann::json> play(const std::string& scene, const std::string& script, const std::string& at,
                                     const std::string& more = "") {
        write("in.txt", script);
        // Every run lasts nine seconds, so script and dump times must lie before that. Each time
        // in the list gives one line of the dump file, in order.
        run_result r = run("--headless --scene " + scene + " --seconds 9 --input " + path("in.txt") + " --dump-at " +
                           at + " --dump " + path("d.json") + " " + more);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return read_json_lines("d.json");
    }
    // An object missing from the dump counts as inactive.
    static bool active(const nlohmann::json& dump, const std::string& name) {
        const nlohmann::json* o = object_named(dump, name);
        return o && (*o)["active"].get<bool>();
    }
    // -1 marks a missing object, so it cannot pass for one shrunk to 0.
    static double scale_of(const nlohmann::json& dump, const std::string& name) {
        const nlohmann::json* o = object_named(dump, name);
        return o ? (*o)["sx"].get<double>() : -1;
    }
};

TEST_F(leaving, focus_lost_in_a_level_opens_the_pause_panel_until_the_player_resumes) {
    auto d = play("fase1",
                  "1 touch -4 0\n"
                  "2 focus off\n"
                  "2.2 focus on\n"
                  "5 press bt_resume\n",
                  "1.9,3,4.9,6");
    // Checked first, since a failed run gives fewer dumps and the indexes below would run past the
    // end.
    ASSERT_EQ(d.size(), 4u);
    EXPECT_FALSE(active(d[0], "pausa"));
    for (int i : {1, 2}) {
        SCOPED_TRACE(d[static_cast<std::size_t>(i)]["t"].get<double>());
        EXPECT_TRUE(active(d[static_cast<std::size_t>(i)], "pausa")) << "back to the pause panel, not to live fire";
        EXPECT_TRUE(active(d[static_cast<std::size_t>(i)], "txtPause"));
    }
    // The dumps at 3 and 4.9 both fall between the focus loss and the resume, so equal clocks mean
    // that the level stood still even after focus returned at 2.2.
    EXPECT_EQ(d[1]["statics"]["respawinimigos.tempo"], d[2]["statics"]["respawinimigos.tempo"]) << "the level waits";
    EXPECT_FALSE(active(d[3], "pausa"));
    EXPECT_GT(d[3]["statics"]["respawinimigos.tempo"].get<double>(), d[2]["statics"]["respawinimigos.tempo"].get<double>());

    // The focus events are in the run, so it plays out as it was (a run
    // entered from the menu, as a player's is).
    play("menu",
         "1 press fase1\n"
         "4 touch -4 0\n"
         "5 focus off\n"
         "5.2 focus on\n"
         "7 press bt_resume\n",
         "8", "--record " + path("run.ppr"));
    // The replay gets no script: the focus events must come from the recording, or the run would
    // take another course and not match.
    run_result v = run("--headless --replay " + path("run.ppr") + " --verify --report " + path("v.json"));
    EXPECT_EQ(v.exit_code, 0) << v.err;
    EXPECT_TRUE(nlohmann::json::parse(read("v.json"))["matches"].get<bool>());
}

TEST_F(leaving, focus_lost_on_the_menu_or_while_paused_changes_nothing) {
    auto menu = play("menu", "3 focus off\n3.5 focus on\n", "4");
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0]["scene"], "menu");
    auto paused = play("fase1",
                       "1 press bt_pause\n"
                       "2 focus off\n"
                       "2.1 focus on\n"
                       "3 press bt_resume\n",
                       "4");
    ASSERT_EQ(paused.size(), 1u);
    // The pause came from the button at 1. If losing focus at 2 had paused again, the single
    // resume at 3 would not be enough.
    EXPECT_FALSE(active(paused[0], "pausa")) << "one resume still resumes";
}

TEST_F(leaving, the_back_key_closes_the_options_before_it_asks_to_quit) {
    auto d = play("menu",
                  "3 press bt_opcoes\n"
                  "4 key escape down\n"
                  "4 key escape up\n"
                  "5 key escape down\n"
                  "5 key escape up\n",
                  "3.5,4.5,5.5");
    ASSERT_EQ(d.size(), 3u);
    EXPECT_TRUE(active(d[0], "opcoes"));
    EXPECT_FALSE(active(d[1], "opcoes"));
    // A scale of 0 is the hidden quit question and 1 the open one. The first escape, at 4, is
    // spent on closing the options; only the second, at 5, opens the question.
    EXPECT_EQ(scale_of(d[1], "pop_sair"), 0) << "no question over the options";
    EXPECT_FALSE(d[1]["statics"]["tela_nick.pop_nick"].get<bool>());
    EXPECT_EQ(scale_of(d[2], "pop_sair"), 1) << "on the bare menu it asks";
}

} // namespace
