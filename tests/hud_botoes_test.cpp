// The HUD's readouts and the buttons of a level: the score and special
// stock formats as the HUD shows them, the special icon by kind, pause
// muting the level music and resume giving it back, retry and menu leaving
// with time running, and the special stock readout going with the controls;
// then the real executable pausing and retrying by script, read from dumps.
#include <gtest/gtest.h>

#include "game/core/run_state.hpp"
#include "game/frontend/score_text.hpp"
#include "hud_test_world.hpp"
#include "runner_fixture.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"

namespace {

using hud_test::hud_world;

TEST(hud_formats, special_stock_has_two_digits_and_scores_five) {
    const struct { int value; const char* stock; const char* score; } cases[] = {
        {0, "00", "00000"},    {5, "05", "00005"},      {99, "99", "00099"},
        {123, "123", "00123"}, {1234, "1234", "01234"}, {123456, "123456", "123456"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(especial_text(c.value), c.stock) << c.value;
        EXPECT_EQ(score_text(c.value), c.score) << c.value;
    }
}

TEST_F(hud_world, the_hud_shows_the_run_score_and_the_special_stock) {
    EXPECT_EQ(run_of(w).specials.especialint, 3) << "three charges at the start";
    EXPECT_EQ(text_of(hud().especialtxt), "03");
    run_of(w).specials.especialint = 5;
    run_of(w).level.pontos = 1234;
    frames(1);
    EXPECT_EQ(text_of(hud().especialtxt), "05");
    EXPECT_EQ(text_of(hud().score), "01234");
    run_of(w).specials.especialint = 100;
    run_of(w).level.pontos = 123456;
    frames(1);
    EXPECT_EQ(text_of(hud().especialtxt), "100");
    EXPECT_EQ(text_of(hud().score), "123456");
}

TEST_F(hud_world, both_special_icons_show_the_kind_fired_next) {
    const eng::sprite_set* set = w.res.sprite_set_at("especiais");
    ASSERT_NE(set, nullptr);
    ASSERT_GE(set->sprites.size(), 3u);
    // Kind 1 shows the set's third picture, kind 3 its first.
    for (int kind : {1, 2, 3}) {
        run_of(w).specials.especial_i = kind;
        frames(1);
        const eng::sprite* want = set->sprites[static_cast<std::size_t>(3 - kind)];
        EXPECT_EQ(hud().sprite_especial1.get()->image, want) << kind;
        EXPECT_EQ(hud().sprite_especial2.get()->image, want) << kind;
    }
    // Kind 1 is the missile, 3 the beam: the set is ordered so that they match.
    run_of(w).specials.especial_i = 1;
    frames(1);
    EXPECT_EQ(hud().sprite_especial1.get()->image, w.res.sprite_at("especial_missel"));
    run_of(w).specials.especial_i = 3;
    frames(1);
    EXPECT_EQ(hud().sprite_especial1.get()->image, w.res.sprite_at("especial_raio"));
    run_of(w).specials.especial_i = 0;  // not a kind: the icons stay as they were
    frames(1);
    EXPECT_EQ(hud().sprite_especial1.get()->image, set->sprites[0]);
}

TEST_F(hud_world, pause_stops_time_and_mutes_the_music_and_resume_restores_it) {
    for (const char* m : {"boss_intro", "boss_looping"}) named(m).get<eng::audio_source>()->volume = 1;
    named("somfundo").get<eng::audio_source>()->volume = 0.5f;
    w.audio_volume = 0.4f;
    ASSERT_TRUE(shown("txtfase")) << "the level caption shows at the start";

    press("bt_pause");
    EXPECT_EQ(w.time.time_scale, 0);
    EXPECT_TRUE(shown("pausa"));
    EXPECT_TRUE(shown("txtPause"));
    EXPECT_FALSE(shown("txtfase"));
    const double t = w.time.game_time;
    frames(10);  // the ship leaves the time scale to the pause panel
    EXPECT_EQ(w.time.time_scale, 0);
    EXPECT_EQ(w.time.game_time, t);
    for (const char* m : {"boss_intro", "boss_looping", "somfundo"}) EXPECT_EQ(volume_of(m), 0) << m << " stays muted";

    // The stored music step (options) rescales the music once play goes on;
    // what resume itself gives back is read at once.
    hud().resume();
    EXPECT_EQ(w.time.time_scale, 1);
    EXPECT_FALSE(shown("pausa"));
    EXPECT_EQ(volume_of("boss_intro"), 1);
    EXPECT_EQ(volume_of("boss_looping"), 1);
    EXPECT_EQ(volume_of("somfundo"), 0.5f);
    EXPECT_EQ(w.audio_volume, 1);
    frames(3);
    EXPECT_FALSE(shown("txtfase")) << "the caption stays hidden";
    for (const char* m : {"boss_intro", "boss_looping", "somfundo"}) EXPECT_GT(volume_of(m), 0) << m;
    EXPECT_GT(w.time.game_time, t);

    press("bt_pause");
    press("bt_resume");  // the panel's own button
    EXPECT_EQ(w.time.time_scale, 1);
    EXPECT_FALSE(shown("pausa"));
}

TEST_F(hud_world, retry_from_the_pause_panel_plays_the_level_again_with_time_running) {
    const eng::object_id ship = s.player.get()->id();
    w.audio_volume = 0.3f;
    press("bt_pause");
    ASSERT_EQ(w.time.time_scale, 0);
    press("bt_retry");
    EXPECT_EQ(w.scene_name(), "fase1");
    ASSERT_NE(s.player.get(), nullptr);
    EXPECT_NE(s.player.get()->id(), ship) << "a new level scene";
    EXPECT_EQ(w.time.time_scale, 1);
    EXPECT_EQ(w.audio_volume, 1);
    EXPECT_FALSE(shown("pausa"));
    const double t = w.time.game_time;
    frames(5);
    EXPECT_GT(w.time.game_time, t);
    EXPECT_TRUE(w.log.contains("botoes: no interstitial manager; no ad requested"));
}

TEST_F(hud_world, menu_from_the_pause_panel_goes_to_the_menu_with_time_running) {
    press("bt_pause");
    w.audio_volume = 0.2f;
    press("bt_menu");
    EXPECT_TRUE(shown("menu_marker"));
    EXPECT_EQ(w.time.time_scale, 1);
    EXPECT_EQ(w.audio_volume, 1);
}

TEST_F(hud_world, an_ad_on_screen_stops_play_and_its_end_starts_it_again) {
    net.hold_next_show();
    s.player.get()->get<personagem>()->ShowRewardedVideo();
    frames(2);
    ASSERT_TRUE(net.is_showing());
    EXPECT_EQ(w.time.time_scale, 0);
    net.finish_show(eng::ad_completion::skipped);
    frames(2);
    EXPECT_EQ(w.time.time_scale, 1);
}

TEST_F(hud_world, the_special_stock_reads_above_the_special_button_and_goes_with_the_controls) {
    eng::scene_object& bt = named("bt_especial");
    eng::scene_object& stock = named("estoque");
    const eng::ui_box b = bt.get<eng::ui_rect>()->box();
    const eng::ui_box k = stock.get<eng::ui_rect>()->box();
    EXPECT_GE(k.min.y, b.max.y - 2) << "above the button, clear of a thumb resting on it";
    EXPECT_LT(k.min.x, b.min.x) << "reaching left of the button";
    EXPECT_EQ(stock.parent(), s.botoes.get()) << "hidden with the controls when the level is won";
    // The pause button sits in the top right corner, its touch area larger than its face.
    const eng::ui_box p = named("bt_pause").get<eng::ui_rect>()->box();
    EXPECT_GT(p.max.x, 630);
    EXPECT_GT(p.max.y, 350);
    EXPECT_GE(p.size().x, 48);
}

// ---- the executable ---------------------------------------------------------------

using hud_runner = runner_fixture;

TEST_F(hud_runner, a_script_pauses_the_level_and_retries_it_with_time_running) {
    write("pausa.txt",
          "1.0 press bt_pause\n"
          "2.0 press bt_retry\n");
    ASSERT_EQ(run("--headless --scene fase1 --seconds 3.5 --input " + path("pausa.txt") +
                  " --dump-at 0.9,1.5,1.9,2.5,3.0 --dump " + path("d.json") + " --log " + path("log.txt"))
                  .exit_code,
              0);
    auto d = read_json_lines("d.json");
    ASSERT_EQ(d.size(), 5u);
    auto active = [&](int i, const char* name) {
        const auto* o = object_named(d[static_cast<std::size_t>(i)], name);
        return o && (*o)["active"].get<bool>();
    };
    auto clock = [&](int i) { return d[static_cast<std::size_t>(i)]["statics"]["respawinimigos.tempo"].get<double>(); };
    EXPECT_FALSE(active(0, "pausa"));
    EXPECT_TRUE(active(1, "pausa"));
    EXPECT_TRUE(active(1, "txtPause"));
    EXPECT_EQ(clock(1), clock(2)) << "paused: the level clock stands";
    EXPECT_EQ(d[3]["scene"], "fase1");
    EXPECT_FALSE(active(3, "pausa")) << "a fresh level scene";
    EXPECT_NE(clock(3), clock(4)) << "time runs again after the retry";
    const auto* ship = object_named(d[3], "Player");
    ASSERT_NE(ship, nullptr);
    EXPECT_NEAR((*ship)["x"].get<double>(), -5, 1e-3);
}

} // namespace
