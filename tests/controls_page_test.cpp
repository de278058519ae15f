// Remapping as a player meets it: the CONTROLS page through the headless
// runner (a rebind that takes another action's key swaps the two and says
// so, the next start shows it, reset puts the defaults back, a damaged
// stored binding logs and shows its default), bound keys driving a level
// (special, pause), the translation of keys and pad buttons into the game's
// keys, and replays that hold actions, so a run made under one set of
// bindings verifies and ends the same as under another.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/options/control_input.hpp"
#include "platform/input_events.hpp"
#include "runner_fixture.hpp"

namespace {

// ---- the page, through the runner ----------------------------------------------------

struct controls_runner : runner_fixture {
    // Three presses lead from the menu to the CONTROLS page. The last one comes at 1.8 s, so the
    // scripts appended after it start later than that.
    const std::string open = "1 press bt_opcoes\n1.4 press bt_mais_opcoes\n1.8 press bt_comandos\n";

    // Runs the menu for four seconds with the opening presses put before `script`, and returns the
    // parsed report. The input and report names are the same for each call, so read what you need
    // before the next run. The dump file is asked for only when `dump_at` is given, so a test that
    // calls text_of has to pass it. State carries over between calls through the data directory a
    // test names in `extra`.
    nlohmann::json run_menu(const std::string& script, const std::string& extra, const std::string& dump_at = "") {
        write("in.txt", open + script);
        std::string args = "--headless --scene menu --seconds 4 --input " + path("in.txt") + " --report " + path("r.json") +
                           " --log " + path("log.txt") + " " + extra;
        if (!dump_at.empty()) args += " --dump-at " + dump_at + " --dump " + path("d.json");
        const run_result r = run(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return nlohmann::json::parse(read("r.json"));
    }
    // Reads the text of a named object from one dump, counted in the order of the `dump_at` times:
    // with "2.4,3", 0 is the dump at 2.4 s and 1 the one at 3 s. A missing dump or text comes back
    // as a marker string, so the comparison fails with a readable reason instead of crashing.
    std::string text_of(const std::string& name, std::size_t dump = 0) {
        const auto dumps = read_json_lines("d.json");
        if (dump >= dumps.size()) return "(no dump)";
        const nlohmann::json* o = object_named(dumps[dump], name);
        return o && o->contains("text") ? (*o)["text"].get<std::string>() : "(none)";
    }
};

TEST_F(controls_runner, a_rebind_to_a_key_in_use_swaps_it_says_so_a_later_start_shows_it_and_reset_undoes_it) {
    // The four runs below share this directory. That is how a later start finds what an earlier
    // one stored.
    const std::string data = "--data-dir " + path("data");
    // DOWN takes P, which pause had: pause gets DOWN's old key.
    nlohmann::json r = run_menu("2.2 press bt_tecla2\n2.5 control P down\n2.6 control P up\n", data, "2.4,3");
    EXPECT_EQ(text_of("bt_tecla2_txt", 0), "...") << "the button waits";
    EXPECT_EQ(text_of("aviso_comandos", 0), "PRESS A KEY FOR DOWN");
    EXPECT_EQ(text_of("bt_tecla2_txt", 1), "P");
    EXPECT_EQ(text_of("aviso_comandos", 1), "SWAPPED WITH PAUSE");
    EXPECT_EQ(r["settings"]["key_down"], "P");
    EXPECT_EQ(r["settings"]["key_pause"], "DOWN");
    // The next start: pause is on the next three, and shows DOWN.
    run_menu("2.2 press bt_comandos_proxima\n", data, "3");
    EXPECT_EQ(text_of("txt_acao3"), "PAUSE");
    EXPECT_EQ(text_of("bt_tecla3_txt"), "DOWN");
    // A pad button the same way, then everything back.
    r = run_menu("2.2 press bt_pad1\n2.5 pad START down\n2.6 pad START up\n", data);
    EXPECT_EQ(r["settings"]["pad_up"], "START");
    EXPECT_EQ(r["settings"]["pad_pause"], "DPAD UP");
    r = run_menu("2.2 press bt_comandos_padrao\n", data, "3");
    EXPECT_EQ(r["settings"]["key_down"], "DOWN");
    EXPECT_EQ(r["settings"]["key_pause"], "P");
    EXPECT_EQ(r["settings"]["pad_up"], "DPAD UP");
    EXPECT_EQ(text_of("bt_tecla2_txt"), "DOWN");
    EXPECT_EQ(text_of("aviso_comandos"), "EVERY CONTROL IS BACK ON ITS DEFAULT");
}

TEST_F(controls_runner, pressing_the_waiting_button_again_gives_up_and_the_back_key_is_caught_not_played) {
    // The second press at 2.4 ends the wait, so by the time K goes down at 2.6 no button is there
    // to catch it.
    nlohmann::json r = run_menu("2.2 press bt_tecla1\n2.4 press bt_tecla1\n2.6 control K down\n2.7 control K up\n", "", "3");
    // The test is for a missing entry and not for the value UP: a cancelled rebind must leave the
    // setting unwritten.
    EXPECT_FALSE(r["settings"].contains("key_up")) << "given up: K binds nothing";
    EXPECT_EQ(text_of("bt_tecla1_txt"), "UP");
    // Escape while waiting binds Escape; it does not close the panel.
    r = run_menu("2.2 press bt_tecla1\n2.5 control ESCAPE down\n2.6 control ESCAPE up\n", "", "3");
    EXPECT_EQ(r["settings"]["key_up"], "ESCAPE");
    // Escape belonged to back, so this is an ordinary swap: back receives UP, the old key of the
    // first button.
    EXPECT_EQ(r["settings"]["key_back"], "UP");
    EXPECT_EQ(text_of("aviso_comandos"), "SWAPPED WITH BACK");
}

TEST_F(controls_runner, a_damaged_stored_binding_logs_a_line_and_shows_its_default) {
    // The script is empty because opening the page is enough. One damaged value is a word and the
    // other a number, one for each device, and both must fall back alike.
    run_menu("", "--set key_up=NOSUCHKEY --set pad_back=7", "3");
    EXPECT_EQ(text_of("bt_tecla1_txt"), "UP");
    const std::string log = read("log.txt");
    EXPECT_NE(log.find("\"key_up\" names no control; using UP"), std::string::npos) << log;
    EXPECT_NE(log.find("\"pad_back\" names no control; using BACK"), std::string::npos) << log;
}

// ---- bound keys in a level --------------------------------------------------------------

struct level_runner : runner_fixture {
    // Starts straight in the level, with no menu to pass through, so script times count from the
    // start of the level's own run. As with the menu runs, a dump is written only when `dump_at`
    // is given.
    nlohmann::json run_level(const std::string& script, const std::string& extra, const std::string& dump_at = "") {
        write("in.txt", script);
        std::string args = "--headless --scene fase1 --seconds 6 --input " + path("in.txt") + " --report " + path("r.json") +
                           " " + extra;
        if (!dump_at.empty()) args += " --dump-at " + dump_at + " --dump " + path("d.json");
        const run_result r = run(args);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        return nlohmann::json::parse(read("r.json"));
    }
};

TEST_F(level_runner, the_special_fires_from_the_key_it_is_bound_to_and_no_other) {
    // The same key press is played under two sets of bindings, so a difference in the number of
    // specials can only come from the binding.
    const std::string press = "3 control K down\n3.2 control K up\n";
    EXPECT_EQ(run_level(press, "--set key_special=K")["specials_fired"], 1);
    EXPECT_EQ(run_level(press, "")["specials_fired"], 0) << "K stands for nothing by default";
    EXPECT_EQ(run_level("3 control SPACE down\n3.2 control SPACE up\n", "")["specials_fired"], 1);
    EXPECT_EQ(run_level("3 pad B down\n3.2 pad B up\n", "")["specials_fired"], 1) << "the pad's default";
}

TEST_F(level_runner, the_pause_key_pauses_and_resumes_and_the_colour_key_switches_the_colours) {
    // P is tapped at 2 and again at 4. The dumps at 3 and 5 each fall after one tap is over, so
    // the first shows the effect of pausing and the second that of resuming.
    run_level("2 control P down\n2.1 control P up\n4 control P down\n4.1 control P up\n", "", "3,5");
    const auto dumps = read_json_lines("d.json");
    ASSERT_EQ(dumps.size(), 2u);
    const nlohmann::json* paused = object_named(dumps[0], "pausa");
    // This one has to stop the test, since the pointer is dereferenced on the next line.
    ASSERT_NE(paused, nullptr);
    EXPECT_TRUE((*paused)["active"].get<bool>());
    const nlohmann::json* resumed = object_named(dumps[1], "pausa");
    // After resuming, the pause object may be absent from the dump or present but inactive; both
    // count as resumed.
    EXPECT_TRUE(!resumed || !(*resumed)["active"].get<bool>());
    const nlohmann::json r = run_level("2 control C down\n2.1 control C up\n", "");
    EXPECT_EQ(r["settings"]["visual_retro"], 1);
}

TEST_F(controls_runner, the_colour_key_switches_the_menus_colours_where_its_button_takes_a_tap) {
    // This script is written by hand because run_menu would first open the options, and the point
    // here is the bare menu.
    write("in.txt", "1 control C down\n1.1 control C up\n");
    ASSERT_EQ(run("--headless --scene menu --seconds 2 --input " + path("in.txt") + " --report " + path("r.json")).exit_code, 0);
    EXPECT_EQ(nlohmann::json::parse(read("r.json"))["settings"]["visual_retro"], 1);
    // Under the open options the mode button takes no tap, and no key either.
    EXPECT_EQ(run_menu("2.5 control C down\n2.6 control C up\n", "")["settings"].value("visual_retro", 0), 0);
}

// ---- replays hold actions -------------------------------------------------------------------

TEST_F(runner_fixture, a_run_made_under_other_bindings_is_the_same_run_and_each_verifies_anywhere) {
    // Three recordings of one run: default keys, moved keys, and a moved pad button. Each take
    // names the control that fires the special under its own bindings, so the game should receive
    // the same actions at the same moments.
    struct take {
        const char* name;
        const char* extra;
        const char* special;  // the control pressed for the special
    } takes[] = {{"plain", "", "control SPACE"}, {"moved", "--set key_special=K --set key_up=W", "control K"},
                 {"pad", "--set pad_special=LB", "pad LB"}};
    std::vector<std::string> hashes;
    for (const take& t : takes) {
        // The level is started from the menu at 1 s. The special is then held from 6 to 6.2 and
        // from 9 to 9.1, and only the name of the control differs between takes.
        write("in.txt", std::string("1 press fase1\n6 ") + t.special + " down\n6.2 " + t.special + " up\n9 " + t.special +
                            " down\n9.1 " + t.special + " up\n");
        // Each take records to a file of its own, because all three are still needed in the loop
        // below.
        const run_result r = run("--headless --scene menu --seconds 12 --input " + path("in.txt") + " --record " +
                                 path(std::string(t.name) + ".ppr") + " " + t.extra);
        ASSERT_EQ(r.exit_code, 0) << r.err;
    }
    for (const take& t : takes) {
        // Checked where the bindings differ again: the replay's input is the game's actions.
        const run_result v = run("--headless --replay " + path(std::string(t.name) + ".ppr") + " --verify --report " +
                                 path("v.json"));
        EXPECT_EQ(v.exit_code, 0) << t.name << ": " << v.err;
        const nlohmann::json report = nlohmann::json::parse(read("v.json"));
        EXPECT_TRUE(report["matches"].get<bool>()) << t.name;
        // The report file is written anew on each pass, so the hash is saved now, as JSON text
        // that can be compared as it stands.
        hashes.push_back(report["state_hash"].dump());
    }
    // Verifying shows only that a recording agrees with itself. Equal hashes across the takes show
    // that the bindings had no influence on the run.
    EXPECT_EQ(hashes[1], hashes[0]);
    EXPECT_EQ(hashes[2], hashes[0]);
    EXPECT_EQ(read("moved.ppr").find("key_special"), std::string::npos) << "no binding rides along";
}

// ---- keys and pad buttons into the game's keys -------------------------------------------

struct translation : ::testing::Test {
    eng::settings_store store;
    control_input in;
    // What the game would receive, in order: "+" for a key going down and "-" for one coming up,
    // followed by the number of the key. Comparing the whole list also catches extra or reordered
    // events.
    std::vector<std::string> sent;

    // Sends one control through the translation and passes on its result, which is false for a
    // press that stands for nothing. `in` lives as long as the test, so what it remembers about
    // held controls carries from one call to the next. `watching` selects the actions of a watched
    // run.
    bool press(device d, const char* name, bool down, bool watching = false) {
        return in.control(store, d, name, down, watching, [this](eng::input_event e) {
            sent.push_back(std::string(e.type == eng::input_event::kind::key_down ? "+" : "-") +
                           std::to_string(static_cast<int>(e.k)));
        });
    }
    static std::string down(eng::key k) { return "+" + std::to_string(static_cast<int>(k)); }
    static std::string up(eng::key k) { return "-" + std::to_string(static_cast<int>(k)); }
};

TEST_F(translation, the_right_arrow_flies_right_in_play_and_speeds_a_watched_run_up) {
    press(device::keyboard, "RIGHT", true);
    press(device::keyboard, "RIGHT", false);
    press(device::keyboard, "RIGHT", true, true);
    press(device::keyboard, "RIGHT", false, true);
    EXPECT_EQ(sent, (std::vector<std::string>{down(eng::key::right), up(eng::key::right), down(eng::key::speed),
                                              up(eng::key::speed)}));
}

TEST_F(translation, space_and_enter_pause_a_watched_run_once_whatever_they_are_bound_to) {
    press(device::keyboard, "SPACE", true, true);
    // SPACE is bound to special by default. As special does not act while watching, the plain
    // space key is what reaches the game.
    EXPECT_EQ(sent, (std::vector<std::string>{down(eng::key::space)})) << "special does not act there";
    rebind(store, action::pause, device::keyboard, "ENTER");
    sent.clear();
    press(device::keyboard, "ENTER", true, true);
    EXPECT_EQ(sent, (std::vector<std::string>{down(eng::key::pause)})) << "one toggle, not two";
}

TEST_F(translation, a_key_and_a_pad_button_on_one_action_hold_it_until_both_let_go) {
    press(device::keyboard, "UP", true);
    press(device::pad, "DPAD UP", true);
    // The repeat must not count as another hold. A bare counter would stand at 3 after these three
    // presses, and the two releases would leave it at 1, with the ship climbing for good.
    press(device::keyboard, "UP", true);  // the key's repeat
    press(device::keyboard, "UP", false);
    EXPECT_EQ(sent, (std::vector<std::string>{down(eng::key::up)}));
    press(device::pad, "DPAD UP", false);
    EXPECT_EQ(sent.back(), up(eng::key::up));
}

TEST_F(translation, letting_go_releases_what_was_pressed_even_after_a_rebind) {
    press(device::keyboard, "SPACE", true);
    // The binding changes while SPACE is down. If the release looked up the current binding it
    // would find nothing, and special would stay held; it has to release the action chosen at the
    // press.
    rebind(store, action::special, device::keyboard, "K");
    press(device::keyboard, "SPACE", false);
    EXPECT_EQ(sent, (std::vector<std::string>{down(eng::key::special), up(eng::key::special)}));
    EXPECT_FALSE(press(device::keyboard, "SPACE", true)) << "now bound to nothing";
}

TEST_F(translation, wasd_fly_while_unbound_and_enter_always_edits_text) {
    // W is bound to no action by default, so it passes through as its own key.
    press(device::keyboard, "W", true);
    EXPECT_EQ(sent.back(), down(eng::key::w));
    rebind(store, action::special, device::keyboard, "A");
    sent.clear();
    press(device::keyboard, "A", true);
    EXPECT_EQ(sent, (std::vector<std::string>{down(eng::key::special)})) << "bound: it is that action only";
    rebind(store, action::pause, device::keyboard, "ENTER");
    sent.clear();
    press(device::keyboard, "ENTER", true);
    // In play the bound action comes first and the enter key follows. In a watched run the same
    // binding sends pause alone, because there a second key would toggle the pause back.
    EXPECT_EQ(sent, (std::vector<std::string>{down(eng::key::pause), down(eng::key::enter)}));
}

} // namespace
