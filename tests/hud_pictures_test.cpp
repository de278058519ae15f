// What a player sees of the HUD and its panels: the level-won panel's
// stars in the level select's colour, as many as were won, score pop-ups
// under every panel, and the classic colour mode leaving no colour
// on the HUD or the panels; then the real executable writing screenshots of
// the HUD, the pause panel and the screens after a game in both modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "game/core/run_state.hpp"
#include "game/enemies/inimigo_frame.hpp"
#include "finger_reach.hpp"
#include "hud_test_world.hpp"
#include "scenes/enemy_templates.hpp"
#include "platform/assets_loader.hpp"
#include "platform/camera.hpp"
#include "platform/raster/scene_renderer.hpp"
#include "platform/ui/ui_rect.hpp"
#include "runner_fixture.hpp"

namespace {

struct hud_picture_world : hud_test::hud_world {
    std::unique_ptr<eng::font> f;
    eng::framebuffer fb;

    void SetUp() override {
        hud_world::SetUp();
        f = eng::load_font(w.log);
        fb.pixels.resize(static_cast<std::size_t>(fb.width) * fb.height);
    }
    void shoot() {
        const bool classic = w.store.get_int("visual_retro") == 1;
        w.main_camera()->background = classic ? eng::colors::retro_green : eng::colors::menu_background;
        eng::render_scene(w, fb, *f, classic);
    }
    // Pixels of an element's box (canvas units, y up) that pass a test.
    int count(const char* name, const std::function<bool(eng::rgba8)>& pass) {
        eng::ui_box b = named(name).get<eng::ui_rect>()->box();
        int n = 0;
        for (int y = static_cast<int>(fb.height - b.max.y); y < static_cast<int>(fb.height - b.min.y); ++y)
            for (int x = static_cast<int>(b.min.x); x < static_cast<int>(b.max.x); ++x)
                if (x >= 0 && y >= 0 && x < fb.width && y < fb.height) n += pass(fb.at(x, y)) ? 1 : 0;
        return n;
    }
    static bool gold(eng::rgba8 p) { return p.r > 200 && p.g > 130 && p.b < 110; }
    // The level select's earned star (1, 0, 1, 1), shaded.
    static bool earned(eng::rgba8 p) { return p.r > 150 && p.b > 150 && p.g < 40; }
    static bool chromatic(eng::rgba8 p) { return p.r > p.g + 12 || p.b > p.g + 12; }
    void win_with(int lives) {
        run_of(w).ship.vida = lives;
        run_of(w).level.fase = 1;
        s.ganhou.get()->set_active(true);
        seconds(4.5f);
    }
};

TEST_F(hud_picture_world, the_panel_shows_one_star_for_each_star_won_in_the_level_selects_colour) {
    win_with(2);
    shoot();
    // The stars sit over their empty slots, "vaga1" to "vaga3".
    EXPECT_GT(count("vaga1", earned), 150);
    EXPECT_GT(count("vaga2", earned), 150);
    EXPECT_EQ(count("vaga3", earned), 0) << "the third slot stays empty";
    EXPECT_EQ(count("vaga1", gold), 0) << "one colour for earned stars, the menu's";
    EXPECT_GT(count("proximafase", [](eng::rgba8 p) { return p.b > 180 && p.r < 120; }), 1500)
        << "the next-level button has faded in";
}

TEST_F(hud_picture_world, a_kills_score_pop_up_stays_under_the_out_of_lives_panel) {
    make_enemy_templates(w);
    eng::scene_object* e = w.spawn(w.res.template_at("inimigos/inimigo2"), {0, 0.2f, 0});
    ASSERT_NE(e, nullptr);
    frames(1);
    s.vidaextrabt.get()->set_active(true);
    e->get<inimigo_frame>()->vida = 0;
    frames(2);
    eng::scene_object* popup = w.find("pontos(Clone)");
    ASSERT_NE(popup, nullptr);
    shoot();
    EXPECT_EQ(count("pontos(Clone)", gold), 0) << "the dialog covers the number";
    s.vidaextrabt.get()->set_active(false);
    shoot();
    EXPECT_GT(count("pontos(Clone)", gold), 10) << "without the dialog it shows";
}

// Every control of the level and its panels takes a finger-sized tap, and
// the colour switch sits far from pause, so neither is hit for the other.
TEST_F(hud_picture_world, every_control_of_the_level_is_finger_sized_and_the_switch_is_far_from_pause) {
    const eng::ui_box pause = named("bt_pause").get<eng::ui_rect>()->box();
    const eng::ui_box sw = named("retro_togle").get<eng::ui_rect>()->box();
    const float apart = std::max(sw.min.x - pause.max.x, pause.min.x - sw.max.x);
    EXPECT_GT(apart, 4 * eng::finger_size) << "canvas units between the colour switch and pause";
    for (const char* panel : {"", "pausa", "vidaextrabt", "ganhou"}) {
        SCOPED_TRACE(panel);
        eng::scene_object* p = *panel ? w.find_even_inactive(panel) : nullptr;
        if (*panel) {
            ASSERT_NE(p, nullptr);
        }
        if (std::string(panel) == "ganhou") win_with(3);
        else if (p) p->set_active(true);
        frames(2);
        int checked = 0;
        for (const std::string& miss : test::short_of_a_finger(w, &checked)) ADD_FAILURE() << miss;
        EXPECT_GT(checked, 0);
        if (p) p->set_active(false);
    }
}

TEST_F(hud_picture_world, the_classic_mode_leaves_no_colour_on_the_hud_and_panels) {
    press("retro_togle");  // the player flips the in-level switch
    frames(3);
    ASSERT_EQ(w.store.get_int("visual_retro"), 1);
    shoot();
    // The round controls too: black rings and icons on the green.
    for (const char* n : {"score", "estoque", "txtfase", "bt_pause", "bt_especial", "retro_togle"})
        EXPECT_EQ(count(n, chromatic), 0) << n;
    press("bt_pause");
    shoot();
    EXPECT_EQ(count("pausa_painel", chromatic), 0);
    press("bt_resume");
    win_with(3);
    shoot();
    EXPECT_EQ(count("ganhou", chromatic), 0);
}

using screen_runner = runner_fixture;

TEST_F(screen_runner, screenshots_of_the_hud_pause_panel_and_screens_in_both_colour_modes) {
    write("pausa.txt", "1.0 press bt_pause\n");
    // The HUD is in the pause panel's picture, under its dimming.
    const struct { const char* name; const char* args; const char* mode; } shots[] = {
        {"pausa", "--scene fase1 --input PAUSA", "0"},
        {"pausa", "--scene fase1 --input PAUSA", "1"},
        {"gameover", "--scene gameover --set highscore=4321", "1"},
        {"fimjogo", "--scene fimjogo --set highscore=98765", "0"},
    };
    for (const auto& s : shots) {
        std::string args = s.args;
        if (auto at = args.find("PAUSA"); at != std::string::npos) args.replace(at, 5, path("pausa.txt"));
        const std::string png = std::string(s.name) + "_" + s.mode + ".png";
        ASSERT_EQ(run("--headless " + args + " --set visual_retro=" + s.mode + " --log " + path("log.txt") +
                      " --screenshot " + path(png) + " --at 2")
                      .exit_code,
                  0)
            << png;
        const std::string bytes = read(png);
        ASSERT_GT(bytes.size(), 1000u) << png;
        EXPECT_EQ(bytes.substr(1, 3), "PNG") << png;
    }
}

} // namespace
