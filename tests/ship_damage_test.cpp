// The ship's damage, recovery, hearts, game over and the extra life.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/bosses/bosses.hpp"
#include "game/core/layers.hpp"
#include "game/core/run_state.hpp"
#include "platform/animator.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include "ship_test_world.hpp"

namespace {

using ship_test::ship_world;

// Seconds of game time until `done` holds (or `limit` passes).
template <class Fn>
double time_until(eng::world& w, Fn done, double limit = 10) {
    // The limit is measured in game time, so the clock has to be running: with time_scale at 0
    // game_time stands still and only `done` can end the loop. `done` is asked once before each
    // frame, so it can also serve as a per-frame probe, and the result is a whole number of
    // frames.
    double from = w.time.game_time;
    while (!done() && w.time.game_time - from < limit) w.run_frame(ship_test::dt);
    return w.time.game_time - from;
}

struct damage_world : ship_world {
    // An enemy on the ship, removed once it has hit.
    void hit_once(const char* tag = "inimigo", int layer = layers::inimigo) {
        // The hazard sits exactly on the ship and gets up to four frames to register. If nothing
        // hits, the function returns quietly and the caller's check of vida fails instead. The
        // frame after destroy lets the removal and the effects of the hit settle before a test
        // looks.
        eng::scene_object& h = hazard(tag, pos(), layer);
        int before = run_of(w).ship.vida;
        for (int i = 0; i < 4 && run_of(w).ship.vida == before; ++i) frames(1);
        w.destroy(h);
        frames(1);
    }
    // `i` runs from 0 to 2 and is not checked; heart(2) is coracao3, the first to go out when vida
    // falls from 3 to 2.
    bool heart(int i) {
        eng::object_ref* h[] = {&s.coracao1, &s.coracao2, &s.coracao3};
        return h[i]->get()->active_self();
    }
    // The panel's children are reached by position: 0 is the box with the title, 1 the button that
    // starts the video, 2 the one that gives up. Reordering them in the scene breaks these tests.
    eng::button& extra_button() { return *s.vidaextrabt.get()->child(1)->get<eng::button>(); }
    // The count covers the whole life of the world, including the load made at start-up, so tests
    // compare it with a value taken earlier.
    int loads() const { return static_cast<int>(std::count(net.calls.begin(), net.calls.end(), "load Android_Rewarded")); }
};

// Two different bosses are marked, so clearing only one of them would still fail. The flags are
// set before the load because it is the new ship's start that has to wipe them.
TEST_F(damage_world, a_new_ship_clears_every_boss_beaten_flag) {
    run_of(w).boss_of(boss_named("boss3")).passouboss = run_of(w).boss_of(boss_named("boss8")).passouboss = true;
    w.load_scene("base");
    frames(2);
    EXPECT_FALSE(run_of(w).boss_of(boss_named("boss3")).passouboss || run_of(w).boss_of(boss_named("boss8")).passouboss);
}

TEST_F(damage_world, the_ship_starts_with_three_lives_and_its_rewarded_video_loading) {
    EXPECT_EQ(run_of(w).ship.vida, 3);
    EXPECT_FALSE(run_of(w).ship.final || run_of(w).ship.extra || run_of(w).ship.fim || run_of(w).ship.fim2);
    EXPECT_EQ(nave->video._adUnitId, "Android_Rewarded");
    EXPECT_EQ(loads(), 1);
    EXPECT_TRUE(w.log.contains("Loading Ad: Android_Rewarded"));
    EXPECT_EQ(w.time.target_frame_rate, 300);
    EXPECT_TRUE(heart(0) && heart(1) && heart(2));
}

TEST_F(damage_world, each_hurting_tag_costs_a_life_and_other_tags_nothing) {
    // The harmless tags are placed on layers that do collide with the ship, so those rows show
    // that the tag decides. A "tiro" on its own layer would never touch the ship and would prove
    // nothing.
    const struct { const char* tag; int layer; bool hurts; } cases[] = {
        {"inimigo", layers::inimigo, true},        {"boss", layers::inimigo, true},
        {"tiroinimigo", layers::tiro_inimigo, true}, {"limitetelabaixo", layers::limites, true},
        {"tiro", layers::padrao, false},           {"Untagged", layers::padrao, false},
        {"limitetiro", layers::limites, false},
    };
    for (const auto& c : cases) {
        // A hit leaves vida at 2, morte set and the collider off, so all three are put back by
        // hand or the next case could not be hit. The seven cases take 28 frames, under half a
        // second at 1/64 s a frame, so the one-second recovery does not fall inside the loop.
        run_of(w).ship.vida = 3;
        nave->morte = false;
        player().get<eng::capsule_collider>()->set_enabled(true);
        eng::scene_object& h = hazard(c.tag, pos(), c.layer);
        frames(3);
        EXPECT_EQ(run_of(w).ship.vida, c.hurts ? 2 : 3) << c.tag;
        EXPECT_EQ(nave->morte, c.hurts) << c.tag;
        w.destroy(h);
        frames(1);
    }
}

TEST_F(damage_world, hit_then_one_second_down_then_two_seconds_blinking_untouchable) {
    // Full speed makes the game-time durations below read as seconds.
    w.time.time_scale = 1;
    hit_once();
    EXPECT_EQ(run_of(w).ship.vida, 2);
    EXPECT_TRUE(nave->morte);
    EXPECT_FALSE(body_on());
    EXPECT_FALSE(sprite_shown());
    EXPECT_EQ(count_named("explosaoparticles(Clone)"), 1);
    EXPECT_EQ(count_named("explosaosom(Clone)"), 1);
    EXPECT_EQ(w.main_camera()->object().get<eng::animator>()->current_state(), "shake");
    EXPECT_FALSE(heart(2));
    EXPECT_TRUE(heart(0) && heart(1));

    // Down for one second, then back at the start point, blinking.
    double down = time_until(w, [&] { return !nave->morte; });
    // The tolerance is a little over three frames of 1/64 s, which absorbs the frame hit_once runs
    // after the hit, before the measuring starts.
    EXPECT_NEAR(down, 1.0, 0.05);
    EXPECT_EQ(pos(), (eng::vec3{-5, 0, 10}));
    EXPECT_FLOAT_EQ(nave->tempotiro, 0);
    // While blinking: the picture flips every tenth of a second and touches cost nothing.
    eng::scene_object& h = hazard("inimigo", pos(), layers::inimigo);
    // The probe compares the picture with its last seen state and counts each change. Two seconds
    // at a tenth each give about 20 flips; 18 are enough because a change at either end of the
    // blink can fall outside the sampling.
    int flips = 0;
    bool was = sprite_shown();
    double blink = time_until(w, [&] {
        if (sprite_shown() != was) ++flips, was = !was;
        return body_on();
    });
    EXPECT_EQ(run_of(w).ship.vida, 2) << "untouchable while blinking";
    EXPECT_GE(flips, 18);
    EXPECT_NEAR(blink, 2.0, 0.25) << "ten blinks of 0.2 s";
    EXPECT_TRUE(sprite_shown());
    EXPECT_TRUE(player().child(0)->active_self());
    // The body is on again here, so the hazard must go before the next frame runs or it would cost
    // a life and spoil the count after the next hit.
    w.destroy(h);
    frames(1);
    hit_once();
    EXPECT_EQ(run_of(w).ship.vida, 1) << "touchable again";
}

// Both hazards overlap the ship from the start and stay for three frames. Counting contacts
// instead of hits would leave 1 life here, not 2.
TEST_F(damage_world, two_hurting_contacts_in_one_step_cost_one_life) {
    hazard("inimigo", pos(), layers::inimigo);
    hazard("tiroinimigo", pos(), layers::tiro_inimigo);
    frames(3);
    EXPECT_EQ(run_of(w).ship.vida, 2);
}

TEST_F(damage_world, the_last_life_shows_the_extra_life_panel_and_stops_the_clock) {
    // The timer is switched on first, so finding it off afterwards shows that the last hit stopped
    // it.
    run_of(w).level.timer = true;
    run_of(w).ship.vida = 1;
    EXPECT_FALSE(s.vidaextrabt.get()->active_self());
    hit_once();
    EXPECT_EQ(run_of(w).ship.vida, 0);
    EXPECT_TRUE(nave->morte);
    EXPECT_FALSE(heart(0) || heart(1) || heart(2));
    EXPECT_TRUE(s.vidaextrabt.get()->active_self());
    EXPECT_TRUE(run_of(w).ship.fim);
    EXPECT_FALSE(run_of(w).level.timer);
    EXPECT_FLOAT_EQ(run_of(w).level.tempo, -3);
    EXPECT_FALSE(player().child(0)->active_self());
    EXPECT_FALSE(player().child(1)->active_self());
    EXPECT_FALSE(body_on());
    // The ship stays down: no recovery with no lives.
    seconds(2);
    // Two seconds is twice the normal time down, so a recovery would have happened by now.
    EXPECT_TRUE(nave->morte);
    EXPECT_FALSE(sprite_shown());
    EXPECT_EQ(pos().x, -5);
    EXPECT_EQ(w.scene_name(), "base") << "the run waits on the panel";
}

TEST_F(damage_world, a_completed_video_gives_two_lives_once) {
    run_of(w).ship.vida = 1;
    hit_once();
    ASSERT_TRUE(s.vidaextrabt.get()->active_self());
    // Taken after the hit and before the press, so the difference of one below can only come from
    // the video itself.
    int loads_before = loads();
    ASSERT_TRUE(extra_button().click());
    EXPECT_TRUE(w.log.contains("anuncio"));
    frames(3);  // shown, then completed
    EXPECT_FALSE(s.vidaextrabt.get()->active_self());
    EXPECT_EQ(run_of(w).ship.vida, 2);
    EXPECT_TRUE(run_of(w).ship.extra);
    // Losing the last life stopped the level timer, and the reward has to start it again along
    // with the ship.
    EXPECT_TRUE(run_of(w).level.timer);
    EXPECT_FALSE(nave->morte);
    EXPECT_EQ(pos(), (eng::vec3{-5, 0, 10}));
    EXPECT_EQ(loads(), loads_before + 1) << "the video loads again after paying";
    EXPECT_EQ(w.time.time_scale, 1);
    // Long enough for the two-second blink to end, after which body, picture and hearts are in
    // their settled state.
    seconds(2.5f);
    EXPECT_TRUE(body_on());
    EXPECT_TRUE(player().child(0)->active_self()) << "the picture is back";
    EXPECT_FALSE(player().child(1)->active_self()) << "the second child stays hidden";
    EXPECT_TRUE(heart(0) && heart(1));
    EXPECT_FALSE(heart(2));
}

TEST_F(damage_world, a_skipped_video_pays_nothing_and_loads_the_unit_again) {
    run_of(w).ship.vida = 1;
    hit_once();
    int loads_before = loads();
    // The outcome is armed before the click because it applies to the next show; left alone, a
    // show ends as completed. Apart from that the steps match the completed case, so the
    // differences below come from the skip.
    net.end_next_show(eng::ad_completion::skipped);
    extra_button().click();
    frames(3);
    EXPECT_TRUE(s.vidaextrabt.get()->active_self());
    EXPECT_EQ(run_of(w).ship.vida, 0);
    EXPECT_FALSE(run_of(w).ship.extra);
    EXPECT_EQ(loads(), loads_before + 1) << "the next press can offer a video";
    EXPECT_EQ(w.scene_name(), "base");
}

TEST_F(damage_world, an_ad_on_screen_stops_the_game_clock) {
    // Holding the show keeps it on screen until finish_show; otherwise it would end within a few
    // frames. vidaextra is called directly, so no life has to be lost first.
    net.hold_next_show();
    nave->vidaextra();
    frames(2);
    ASSERT_TRUE(net.is_showing());
    EXPECT_EQ(w.time.time_scale, 0);
    double t = w.time.game_time;
    frames(5);
    // Exact equality is right here, since a stopped clock adds nothing at all. The show is then
    // ended as skipped, which shows that the clock comes back without a reward too.
    EXPECT_EQ(w.time.game_time, t);
    net.finish_show(eng::ad_completion::skipped);
    frames(3);
    EXPECT_EQ(w.time.time_scale, 1);
}

TEST_F(damage_world, the_pause_panel_keeps_its_own_time_scale) {
    // An object of this name plays the pause panel. If the ship put the scale back to 1 whenever
    // no ad was showing, a paused game would run on.
    w.create("txtPause");
    w.time.time_scale = 0;
    frames(3);
    EXPECT_EQ(w.time.time_scale, 0);
}

TEST_F(damage_world, a_loaded_video_enables_the_button_only_while_the_panel_shows) {
    // Switched off by hand so that a later `true` must come from a load being answered. The same
    // answer arrives twice, first with the panel hidden and then with it shown, and only the
    // second may turn the button on.
    extra_button().interactable = false;
    frames(2);  // the start-up load answers with the panel hidden
    EXPECT_FALSE(extra_button().interactable);
    run_of(w).ship.vida = 1;
    hit_once();
    nave->LoadAd();
    frames(2);
    EXPECT_TRUE(extra_button().interactable);
    EXPECT_TRUE(w.log.contains("Ad Loaded: Android_Rewarded"));
}

TEST_F(damage_world, losing_again_after_the_extra_life_loads_gameover_after_half_a_second) {
    run_of(w).ship.vida = 1;
    hit_once();
    extra_button().click();
    frames(3);
    ASSERT_TRUE(run_of(w).ship.extra);
    // The blink after the extra life has to run out first, because hit_once cannot hurt an
    // untouchable ship.
    seconds(2.5f);
    run_of(w).ship.vida = 1;
    hit_once();
    EXPECT_TRUE(run_of(w).ship.fim2);
    EXPECT_FALSE(s.vidaextrabt.get()->active_self()) << "no second panel";
    EXPECT_EQ(w.scene_name(), "base");
    // The two waits bracket the half second: after 0.4 s the scene must still be "base", after 0.6
    // s it must have changed. The frame hit_once adds fits inside both margins.
    seconds(0.4f);
    EXPECT_EQ(w.scene_name(), "base");
    seconds(0.2f);
    EXPECT_EQ(w.scene_name(), "gameover");
}

TEST_F(damage_world, the_panel_takes_the_classic_look_and_gives_it_back) {
    run_of(w).ship.vida = 1;
    hit_once();
    eng::scene_object& caixa = *s.vidaextrabt.get()->child(0);
    // The colours are read before the switch, so the way back is compared with what the scene
    // really had rather than with a constant.
    eng::color normal = caixa.get<eng::ui_image>()->tint;
    eng::ui_text& titulo = *caixa.find_child("titulo")->get<eng::ui_text>();
    eng::color dim = s.vidaextrabt.get()->get<eng::ui_image>()->tint;
    w.store.set_int("visual_retro", 1);
    frames(1);
    EXPECT_EQ(caixa.get<eng::ui_image>()->tint, eng::colors::retro_green);
    EXPECT_EQ(titulo.tint, eng::colors::black);
    EXPECT_EQ(s.vidaextrabt.get()->get<eng::ui_image>()->tint, dim) << "the see-through backdrop stays";
    w.store.set_int("visual_retro", 0);
    frames(1);
    EXPECT_EQ(caixa.get<eng::ui_image>()->tint, normal);
    EXPECT_EQ(titulo.tint, eng::colors::white);
}

TEST_F(damage_world, giving_up_loads_gameover) {
    run_of(w).ship.vida = 1;
    hit_once();
    // Giving up changes the scene by the next frame, without the half-second delay that follows a
    // final loss.
    s.vidaextrabt.get()->child(2)->get<eng::button>()->click();
    frames(1);
    EXPECT_EQ(w.scene_name(), "gameover");
}

// Stands for the HUD's level-won flight.
struct voo final : eng::behaviour_of<voo> {};

TEST_F(damage_world, a_won_level_puts_the_ship_on_layer_15_and_flies_it_off) {
    // The component starts disabled and must stay so for a frame while ganhoub is false; only then
    // does its being enabled show that the win did it. Clearing ganhoub at the end must undo both
    // the layer and the flight.
    auto& f = player().add<voo>();
    f.set_enabled(false);
    nave->passoufase = f.self_ref<eng::component>();
    frames(1);
    EXPECT_EQ(player().layer, layers::nave);
    EXPECT_FALSE(f.enabled());
    run_of(w).level.ganhoub = true;
    frames(1);
    EXPECT_EQ(player().layer, layers::nave_venceu);
    EXPECT_TRUE(f.enabled());
    hazard("inimigo", pos(), layers::inimigo);
    frames(3);
    EXPECT_EQ(run_of(w).ship.vida, 3) << "nothing touches a ship on layer 15";
    run_of(w).level.ganhoub = false;
    frames(1);
    EXPECT_EQ(player().layer, layers::nave);
    EXPECT_FALSE(f.enabled());
}

TEST_F(damage_world, after_the_boss_the_body_is_held_still_and_nothing_fires) {
    run_of(w).ship.final = true;
    // The body is given a push first, so a zero velocity later means it was actively stopped.
    player().get<eng::rigid_body>()->velocity = {3, 1};
    int shots = active_shots();
    frames(20);
    EXPECT_EQ(player().get<eng::rigid_body>()->velocity, (eng::vec2{}));
    EXPECT_EQ(active_shots(), shots);
}

} // namespace
