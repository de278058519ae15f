// The screens after a game, "gameover" and "fimjogo": the falling logo and
// its picture by colour mode, the high-score line and scenery, the
// extra-life button's state from "pegouvida", the buttons that rise into
// place and where they lead.
#include <gtest/gtest.h>

#include <limits>

#include "game/core/run_state.hpp"
#include "game/hud/continuar.hpp"
#include "game/results/extralife.hpp"
#include "game/results/gameover.hpp"
#include "game/results/resumo_corrida.hpp"
#include "game/results/score.hpp"
#include "game/results/zerou.hpp"
#include "hud_test_world.hpp"
#include "platform/camera.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_action.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/ui/ui_rect.hpp"
#include "scenes/results_scenes.hpp"
#include "test_driver.hpp"
#include "test_world.hpp"

namespace {

using hud_test::dt;

// The driver base is built before the member w, so its constructor may bind the reference to w but
// must not use the world yet; SetUp does the first real work on it.
class screens_world : public ::testing::Test, public test::driver {
protected:
    screens_world() : driver(w, dt) {}
    eng::world w;

    void SetUp() override {
        // The scenes the buttons lead to are marker scenes: a test knows it arrived by finding
        // fase1_marker or menu_marker. The two end scenes get their real builders.
        test::prepare_world(w, {.art = true, .marker_scenes = {"fase1", "menu"}});
        w.register_scene("gameover", build_gameover_scene);
        w.register_scene("fimjogo", build_fimjogo_scene);
    }

    // Loads the scene at once and runs one frame, so its components have run before a test looks.
    // Store values and run records are set beforehand when the first picture has to show them.
    void open(const char* scene) {
        w.load_scene_now(scene);
        frames(1);
    }
    bool active(const char* name) { return w.find(name) != nullptr; }
};

TEST_F(screens_world, the_extra_life_button_is_dead_once_the_player_went_back_to_the_menu) {
    // The behaviour on a button of its own: the game-over screen leaves it out.
    const struct { int pegouvida; bool interactable; } cases[] = {{0, true}, {1, false}, {2, true}};
    // Of these values 1 alone switches the button off; 2 shows that the check is not simply for
    // anything but 0.
    for (const auto& c : cases) {
        w.store.set_int("pegouvida", c.pegouvida);
        w.store.set_int("fasetemp", 7);
        open("gameover");
        eng::scene_object& bt = w.create("bt_extra");
        bt.add<eng::ui_rect>();
        eng::button& b = bt.add<eng::button>();
        auto& e = bt.add<extralife>();
        // The wiring is done by hand here: extralife reaches the button through this reference, so
        // it has to be in place before the next frame runs.
        e.extra = b.self_ref<eng::button>();
        b.on_click.push_back(eng::make_action(e, [](extralife& x) { x.ShowRewardedAd(); }));
        frames(1);
        EXPECT_EQ(b.interactable, c.interactable) << c.pegouvida;
        EXPECT_EQ(e.pegouvida, c.pegouvida);
        EXPECT_EQ(e.fase, 7);
        press("bt_extra");
        EXPECT_EQ(w.scene_name(), "gameover") << "pressing it does nothing";
        EXPECT_EQ(b.interactable, c.interactable);
    }
}

TEST_F(screens_world, the_game_over_screen_has_no_control_that_does_nothing) {
    open("gameover");
    EXPECT_EQ(w.find("bt_extra"), nullptr);
    // Searched by component as well as by name, so the control cannot come back under another name
    // unnoticed.
    EXPECT_EQ(w.find_component<extralife>(), nullptr);
    int buttons = 0;
    w.for_each_object([&](const eng::scene_object& o) {
        if (const auto* b = o.get<eng::button>()) {
            ++buttons;
            EXPECT_FALSE(b->on_click.empty()) << o.name;
        }
    });
    EXPECT_EQ(buttons, 2) << "retry and menu";
    press("bt_retry");
    frames(1);
    EXPECT_NE(w.find("fase1_marker"), nullptr);
}

TEST_F(screens_world, both_end_screens_show_the_runs_score_kills_and_time_beside_the_high_score) {
    for (const char* scene : {"gameover", "fimjogo"}) {
        SCOPED_TRACE(scene);
        // Filled before the scene opens. The score is padded to five digits, 1234 to 01234, and
        // 185.7 s drops its fraction: 185 is 3 * 60 + 5, so 3:05.
        run_of(w).record.pontos = 1234;
        run_of(w).record.abates = 42;
        run_of(w).record.segundos = 185.7f;
        w.store.set_int("highscore", 56789);
        open(scene);
        EXPECT_EQ(named("pontostxt").get<eng::ui_text>()->text, "SCORE: 01234");
        EXPECT_EQ(named("scoretxt").get<eng::ui_text>()->text, "HIGHSCORE: 56789");
        EXPECT_EQ(named("detalhetxt").get<eng::ui_text>()->text, "KILLS 42   TIME 3:05");
        const eng::ui_box mine = named("pontostxt").get<eng::ui_rect>()->box();
        const eng::ui_box best = named("scoretxt").get<eng::ui_rect>()->box();
        EXPECT_EQ(mine.min.y, best.min.y) << "on one line";
        EXPECT_LE(mine.max.x, best.min.x) << "side by side";
    }
}

TEST(resumo_corrida_text, times_read_as_minutes_and_seconds_and_hours_past_an_hour) {
    // Fractions are cut, not rounded: 59.99 stays 0:59. 3723 is 3600 + 2 * 60 + 3, so an hour
    // field appears and the minutes gain a leading zero. Negative, infinite and NaN times read as
    // 0:00, and a huge time stops at 99:59:59.
    const struct { float s; const char* text; } cases[] = {
        {0, "0:00"}, {59.99f, "0:59"}, {60, "1:00"}, {185.7f, "3:05"}, {3599, "59:59"}, {3723, "1:02:03"},
        {-5, "0:00"}, {std::numeric_limits<float>::infinity(), "0:00"}, {std::numeric_limits<float>::quiet_NaN(), "0:00"},
        {1e12f, "99:59:59"},
    };
    for (const auto& c : cases) EXPECT_EQ(resumo_corrida::tempo_texto(c.s), c.text) << c.s;
}

TEST_F(screens_world, the_logo_falls_in_and_stops_with_the_picture_of_the_colour_mode) {
    open("gameover");
    eng::scene_object& logo = named("gameover");
    const gameover* g = logo.get<gameover>();
    EXPECT_GT(logo.position().y, 5) << "starts above the screen";
    EXPECT_EQ(logo.get<eng::sprite_renderer>()->image, g->colorido);
    frames(128);
    EXPECT_EQ(g->speedY, 0);
    EXPECT_LE(logo.position().y, 2.5f);
    // The last step may carry the logo past 2.5 by at most one frame of falling at 4 units a
    // second; 1e-4 leaves room for float rounding.
    EXPECT_GT(logo.position().y, 2.5f - 4 * dt - 1e-4f) << "stops on the first frame at or below 2.5";
    w.store.set_int("visual_retro", 1);
    frames(1);
    EXPECT_EQ(logo.get<eng::sprite_renderer>()->image, g->retro);
    // Two null or equal pictures would pass the comparisons above, so both are ruled out.
    EXPECT_NE(g->retro, nullptr);
    EXPECT_NE(g->retro, g->colorido);
}

TEST_F(screens_world, the_high_score_line_and_scenery_follow_the_stored_values) {
    w.store.set_int("highscore", 4321);
    open("gameover");
    EXPECT_EQ(named("scoretxt").get<eng::ui_text>()->text, "HIGHSCORE: 04321");
    const struct { int retro; eng::color background; bool normal_fields; } cases[] = {
        {0, eng::colors::menu_background, true}, {1, eng::colors::retro_green, false}, {2, eng::colors::menu_background, true}};
    // The screen stays open through the cases, so going from 0 to 1 to 2 also shows that leaving 1
    // undoes the green and its fields.
    for (const auto& c : cases) {
        w.store.set_int("visual_retro", c.retro);
        // Longer than the five-digit padding: the text must grow rather than cut digits.
        w.store.set_int("highscore", 1234567);
        frames(1);
        const eng::color bg = w.main_camera()->background;
        EXPECT_EQ(bg.r, c.background.r) << c.retro;
        EXPECT_EQ(bg.g, c.background.g) << c.retro;
        EXPECT_EQ(bg.b, c.background.b) << c.retro;
        const score* s = w.find_component<score>();
        // The two pairs of fields take turns: the plain pair is on exactly when the b pair is off.
        EXPECT_EQ(s->particula_fase1.get()->active_self(), c.normal_fields) << c.retro;
        EXPECT_EQ(s->particula_fase1_2.get()->active_self(), c.normal_fields) << c.retro;
        EXPECT_EQ(s->particula_fase1b.get()->active_self(), !c.normal_fields) << c.retro;
        EXPECT_EQ(s->particula_fase1_2b.get()->active_self(), !c.normal_fields) << c.retro;
        EXPECT_EQ(named("scoretxt").get<eng::ui_text>()->text, "HIGHSCORE: 1234567");
    }
}

TEST_F(screens_world, the_buttons_rise_into_the_lower_half_where_thumbs_reach) {
    for (const char* scene : {"gameover", "fimjogo"}) {
        open(scene);
        eng::scene_object& panel = named("painel_botoes");
        // The panel's position counts from the middle of the screen, with the lower edge at -180,
        // while the boxes below count up from the foot, where 180 is the middle.
        EXPECT_LT(panel.position().y, -180) << scene << ": below the screen at first";
        frames(64);
        EXPECT_EQ(panel.get<continuar>()->speedY, 0) << scene;
        for (const char* bt : {"bt_retry", "bt_menu"}) {
            const eng::ui_box b = named(bt).get<eng::ui_rect>()->box();
            EXPECT_LT(b.max.y, 180) << scene << " " << bt << ": in the lower half";
            EXPECT_GT(b.min.y, 20) << scene << " " << bt << ": on screen";
            EXPECT_GE(b.size().y, 44) << scene << " " << bt;
        }
    }
}

TEST_F(screens_world, retry_plays_from_level_one_and_menu_marks_the_extra_life_taken) {
    open("gameover");
    press("bt_retry");
    EXPECT_TRUE(active("fase1_marker"));
    // With no ad manager in this world the level loads all the same; the log line shows the press
    // went through the ad step.
    EXPECT_TRUE(w.log.contains("carregafases: no interstitial manager; no ad requested"));
    // Cleared first, so that a 1 at the end was written after this point; it is the value that
    // switches the extra-life button off.
    w.store.set_int("pegouvida", 0);
    open("fimjogo");
    press("bt_menu");
    EXPECT_TRUE(active("menu_marker"));
    EXPECT_EQ(w.store.get_int("pegouvida"), 1);
}

TEST_F(screens_world, the_end_scene_shows_its_victory_picture_in_the_colour_mode) {
    open("fimjogo");
    EXPECT_NE(w.find_component<zerou>(), nullptr);
    eng::scene_object& pic = named("ganhou");
    EXPECT_EQ(pic.get<eng::sprite_renderer>()->image, w.res.sprite_at("ganhou"));
    w.store.set_int("visual_retro", 1);
    frames(1);
    EXPECT_EQ(pic.get<eng::sprite_renderer>()->image, w.res.sprite_at("ganhoub"));
    frames(128);
    EXPECT_LT(pic.position().y, 3) << "dropped into the upper part of the screen";
    EXPECT_GT(pic.position().y, 2);
}

} // namespace
