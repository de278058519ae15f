// The autopilot in the real game: its finger flies the ship by the drag
// alone, it acts only through touches and presses of buttons on screen, and
// it gets past what a level puts in its way (the level-won panel, the pause
// panel, the extra-life panel with or without a video, the menu).
//
// [SECTION] the finger   [SECTION] only ordinary input   [SECTION] panels and screens
#include <cmath>
#include <vector>

#include "bot_test_session.hpp"
#include "game/core/layers.hpp"
#include "game/core/run_state.hpp"
#include "platform/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_system.hpp"

namespace {

using bot_test::dt;
using bot_test::session_world;

// ============================================================================
// [SECTION] the finger
// ============================================================================

class finger_flight : public session_world {
protected:
    finger hand;
    std::vector<eng::input_event> sent;

    void SetUp() override {
        session_world::SetUp();
        load("fase1");
        // Nothing may hurt the ship while it is flown about.
        w->layers.set(layers::inimigo, layers::nave, false);
        w->layers.set(layers::tiro_inimigo, layers::nave, false);
        frames(30);  // past the limits' lookup
    }
    eng::vec2 at() { return ship().position().xy(); }
    // Steers once a look (every other frame) for `s` seconds.
    void fly_to(eng::vec2 target, double s, float sens = 0) {
        for (int i = 0; i < static_cast<int>(s / dt); ++i) {
            if (i % 2 == 0) {
                std::vector<eng::input_event> out;
                hand.steer(*w, out, at(), target, sens);
                for (eng::input_event& e : out) {
                    sent.push_back(e);
                    w->push_event(std::move(e));
                }
            }
            frames(1);
        }
    }
};

TEST_F(finger_flight, the_ship_goes_where_it_is_wanted_and_the_finger_never_lands_on_a_button) {
    const struct {
        eng::vec2 target;
        float sensibilidade;
    } cases[] = {
        {{-5, 3}, 0},   {{4, -2}, 0},    {{7.9f, 4}, 0},  // under the pause button and the colour switch
        {{-7.9f, -4}, 0}, {{7.9f, -4}, 0},                 // under the special button
        {{0, 0}, 0},    {{-3, 2}, 2.5f}, {{5, -3}, 2.5f}, // a stretched drag
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.y << " sens " << c.sensibilidade);
        w->store.set_float("sensibilidade", c.sensibilidade);
        fly_to(c.target, 1.0, c.sensibilidade);
        EXPECT_NEAR(at().x, c.target.x, 0.1f);
        EXPECT_NEAR(at().y, c.target.y, 0.1f);
        std::vector<eng::input_event> up;
        hand.lift(*w, up);
        for (eng::input_event& e : up) w->push_event(std::move(e));
        frames(1);
    }
    int downs = 0;
    for (const eng::input_event& e : sent) {
        EXPECT_EQ(e.finger, 0);
        if (e.type != eng::input_event::kind::touch_down) continue;
        ++downs;
        EXPECT_EQ(eng::ui_hit(*w, eng::screen_to_canvas(e.position, eng::screen_height)), nullptr)
            << "down at " << e.position.x << "," << e.position.y;
    }
    EXPECT_GE(downs, static_cast<int>(std::size(cases)));
}

TEST_F(finger_flight, a_ship_that_took_its_anchor_late_is_caught_again) {
    // The ship cannot follow while the level is being won: the finger goes
    // down and moves, and the ship anchors only when it is free again.
    run_of(*w).ship.final = true;
    fly_to({0, 3}, 0.5);
    run_of(*w).ship.final = false;
    fly_to({-4, -2}, 1.5);
    EXPECT_NEAR(at().x, -4, 0.1f);
    EXPECT_NEAR(at().y, -2, 0.1f);
}

// ============================================================================
// [SECTION] only ordinary input
// ============================================================================

TEST_F(session_world, it_acts_only_by_touches_and_presses_of_buttons_on_screen_and_passes_level_one) {
    load("fase1");
    autopilot bot;
    std::vector<eng::input_event> out;
    bool down = false;
    int presses = 0;
    for (long f = 0; f < 200 * 60 && run_of(*w).level.fase < 2; ++f) {
        out.clear();
        bot.decide(*w, out);
        for (const eng::input_event& e : out) {
            switch (e.type) {
                case eng::input_event::kind::touch_down:
                    EXPECT_FALSE(down);
                    down = true;
                    break;
                case eng::input_event::kind::touch_move: EXPECT_TRUE(down); break;
                case eng::input_event::kind::touch_up:
                    EXPECT_TRUE(down);
                    down = false;
                    break;
                case eng::input_event::kind::press_button: {
                    ++presses;
                    const eng::scene_object* b = w->find(e.text);
                    ASSERT_NE(b, nullptr) << e.text << " is not on screen";
                    EXPECT_TRUE(eng::ui_interactable(*b)) << e.text;
                    EXPECT_GT(eng::ui_group_alpha(*b), 0.5f) << e.text;
                    break;
                }
                default: ADD_FAILURE() << "not a touch or a press";
            }
            EXPECT_EQ(e.finger, 0);
            w->push_event(e);
        }
        w->run_frame(dt);
    }
    EXPECT_EQ(run_of(*w).level.fase, 2) << "the boss is beaten and the next-level button pressed";
    EXPECT_EQ(bot.levels_passed(), 1);
    EXPECT_GT(presses, 1) << "specials at the boss, then the next level";
    EXPECT_GT(counters.totals().enemies_killed, 0);
}

// ============================================================================
// [SECTION] panels and screens
// ============================================================================

TEST_F(session_world, it_closes_the_pause_panel) {
    load("fase1");
    autopilot bot;
    play(bot, 2);
    press("bt_pause");
    frames(1);
    ASSERT_EQ(w->time.time_scale, 0);
    EXPECT_TRUE(play_until(bot, [&] { return w->time.time_scale == 1; }, 1.5)) << "resumed after a moment";
}

TEST_F(session_world, with_no_video_to_watch_it_gives_up_into_game_over) {
    load("fase1");  // straight in: the ad network was never started, so no video loads
    autopilot bot;
    play(bot, 1);
    run_of(*w).ship.vida = 0;
    EXPECT_TRUE(play_until(bot, [&] { return bot.finished(); }, 10));
    EXPECT_EQ(w->scene_name(), "gameover");
    EXPECT_FALSE(bot.won());
}

TEST_F(session_world, it_watches_the_video_for_two_more_lives) {
    load("splash");  // the start-up starts the ad network
    autopilot bot;
    ASSERT_TRUE(play_until(bot, [&] { return w->scene_name() == "fase1"; }, 20));
    play(bot, 3);  // the video loads
    run_of(*w).ship.vida = 0;
    EXPECT_TRUE(play_until(bot, [&] { return run_of(*w).ship.extra; }, 15)) << "watched to the end";
    EXPECT_EQ(run_of(*w).ship.vida, 2);
    play(bot, 2);
    EXPECT_EQ(w->scene_name(), "fase1") << "and plays on";
    EXPECT_FALSE(w->find("vidaextrabt"));
}

TEST_F(session_world, from_the_menu_it_starts_level_one) {
    load("menu");
    autopilot bot;
    EXPECT_TRUE(play_until(bot, [&] { return w->scene_name() == "fase1"; }, 6));
}

TEST_F(session_world, in_attract_mode_the_end_screen_leads_back_to_the_menu) {
    load("fimjogo");
    autopilot demo(autopilot_options{.loop = true});
    EXPECT_TRUE(play_until(demo, [&] { return w->scene_name() == "menu"; }, 15));
    EXPECT_FALSE(demo.finished());
    autopilot once;
    load("gameover");
    play(once, 0.1);
    EXPECT_TRUE(once.finished());
}

} // namespace
