// The level-won panel: its timeline (stars at 1, 2 and 3 s by the lives
// left, the next-level button at 4 s), the star bonuses, the slide-in, the
// stored completion and best stars of the level just won, and a fresh
// timeline each time it is shown.
#include <gtest/gtest.h>

#include <string>

#include "game/core/run_state.hpp"
#include "game/frontend/score_text.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/results/pontosfase.hpp"
#include "game/ship/personagem.hpp"
#include "platform/audio_source.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"
#include "test_driver.hpp"

namespace {

// Exact in binary: 64 frames make exactly one second of panel time.
constexpr float dt = 1.0f / 64;

class panel_world : public ::testing::Test, public test::driver {
protected:
    // The driver is a base class, so it is constructed before `w`. At that point it may keep the
    // reference but must not use the world.
    panel_world() : driver(w, dt) {}
    eng::world w;
    // Set again by each build, so after a scene load it refers to the new scene's panel.
    eng::object_ref painel;

    void SetUp() override {
        run_of(w).level.fase = 1;
        run_of(w).ship.vida = 3;
        // Both scenes get the same objects and differ only in name, so whatever differs between
        // them in the tests comes from the scene's name.
        for (const char* name : {"fase1", "outra"})
            w.register_scene(name, [this](eng::world& sw) { build(sw); });
        w.load_scene_now("fase1");
    }

    void build(eng::world& sw) {
        eng::scene_object& p = sw.create("ganhou");
        auto& pf = p.add<pontosfase>();
        // Pointers to the three separate members let one loop create the star images and fill them
        // in.
        eng::ref<eng::ui_image>* stars[] = {&pf.estrela1, &pf.estrela2, &pf.estrela3};
        for (int i = 0; i < 3; ++i)
            *stars[i] = sw.create("estrela" + std::to_string(i + 1), &p).add<eng::ui_image>().self_ref<eng::ui_image>();
        eng::scene_object& bt = sw.create("proximafase", &p);
        // The tint starts fully opaque, so the alpha of 0 seen in the slide-in test must have been
        // set by the panel when it was shown.
        bt.add<eng::ui_image>().tint = {0.2f, 0.4f, 1, 1};
        pf.proximafase = bt.handle();
        pf.som = sw.create("som", &p).add<eng::audio_source>().self_ref<eng::audio_source>();
        pf.contarpontos = sw.create("contar", &p).add<eng::audio_source>().self_ref<eng::audio_source>();
        pf.pontos = sw.create("pontos", &p).add<eng::ui_text>().self_ref<eng::ui_text>();
        pf.legenda = sw.create("legenda", &p).add<eng::ui_text>().self_ref<eng::ui_text>();
        pf.legenda_proxima = sw.create("proximafase_txt", &bt).add<eng::ui_text>().self_ref<eng::ui_text>();
        // The panel is left inactive, so show() in a test is a real change from hidden to shown,
        // and that change is what starts the timeline.
        p.set_active(false);
        painel = p.handle();
    }

    pontosfase& pf() { return *painel.get()->get<pontosfase>(); }
    void show() { painel.get()->set_active(true); }
    void hide() { painel.get()->set_active(false); }
    // Frames until the panel's clock reads t (the panel's first frame counts).
    void until(float t) { frames(static_cast<int>(t * 64 + 0.5f) - static_cast<int>(pf().tempo * 64 + 0.5f)); }
    // Stars are numbered from 1, as in the panel's member names, hence the `i - 1`. The flag read
    // is the star's own, so the answer does not depend on whether the panel is shown.
    bool star(int i) {
        const eng::ref<eng::ui_image>* s[] = {&pf().estrela1, &pf().estrela2, &pf().estrela3};
        return s[i - 1]->get()->object().active_self();
    }
    int stars() { return (star(1) ? 1 : 0) + (star(2) ? 1 : 0) + (star(3) ? 1 : 0); }
    bool button() { return pf().proximafase.get()->active_self(); }
    int key(const char* k) { return w.store.get_int(k); }
};

TEST_F(panel_world, stars_bonus_and_stored_count_follow_the_lives_left) {
    // Each star is worth 500 points, so two lives turn 730 into 1730. Zero lives still give one
    // star, as the last row shows.
    const struct { int vida; int stored_before; int stars; int bonus; int stored_after; } cases[] = {
        {3, 0, 3, 1500, 3},
        {2, 0, 2, 1000, 2},
        {1, 0, 1, 500, 1},
        {1, 3, 1, 500, 3},  // the stored count never goes down
        {2, 1, 2, 1000, 2},
        {0, 2, 1, 500, 2},
    };
    for (const auto& c : cases) {
        // Hiding first makes the next show() restart the clock at 0. The lives, score and stored
        // values are set in between, so they are in place before the panel starts.
        hide();
        run_of(w).ship.vida = c.vida;
        run_of(w).level.pontos = 730;
        w.store.set_int("estrelas1", c.stored_before);
        w.store.set_int("fase1", 1);
        show();
        until(6);
        EXPECT_EQ(stars(), c.stars) << "lives " << c.vida;
        EXPECT_EQ(run_of(w).level.pontos, 730 + c.bonus) << "lives " << c.vida;
        EXPECT_EQ(key("estrelas1"), c.stored_after) << "lives " << c.vida;
        EXPECT_EQ(key("fase1"), 2) << "a won level shows as completed";
        EXPECT_TRUE(button());
        EXPECT_EQ(pf().pontos.get()->text, score_text(730 + c.bonus)) << "the score shows the bonus at once";
    }
}

TEST_F(panel_world, the_timeline_steps_at_one_second_apart_with_exact_bounds) {
    show();
    // This is 63/64, the last frame before one second. The other odd times are also whole frames:
    // 129/64 is the first after 2 s, 191/64 the last before 3 s and 255/64 the last before 4 s.
    until(0.984375f);
    EXPECT_EQ(stars(), 0);
    until(1);
    EXPECT_TRUE(star(1)) << "star 1 at exactly 1 s";
    EXPECT_EQ(run_of(w).level.pontos, 500);
    until(2);
    EXPECT_FALSE(star(2)) << "exactly 2.0 belongs to star 1";
    EXPECT_EQ(run_of(w).level.pontos, 500);
    // The second window opens just after 2 s, unlike the first and third, which include their
    // starting second. Changing either comparison moves a star by one frame and fails here.
    until(2.015625f);
    EXPECT_TRUE(star(2));
    EXPECT_EQ(run_of(w).level.pontos, 1000);
    until(2.984375f);
    EXPECT_FALSE(star(3));
    until(3);
    EXPECT_TRUE(star(3)) << "exactly 3.0 belongs to star 3";
    EXPECT_EQ(run_of(w).level.pontos, 1500);
    until(3.984375f);
    EXPECT_FALSE(button());
    until(4);
    EXPECT_TRUE(button()) << "the next-level button at 4 s";
    until(8);
    EXPECT_EQ(stars(), 3) << "stars stay on after their windows";
    EXPECT_EQ(run_of(w).level.pontos, 1500) << "each bonus once";
}

TEST_F(panel_world, the_won_level_records_its_own_keys) {
    // Level 5 won with two lives: "fase5" and "estrelas5", not level 1's.
    run_of(w).level.fase = 5;
    run_of(w).ship.vida = 2;
    // The stored values are chosen to expose a mix-up of levels: level 1 holds one star, so
    // writing level 5's two stars there would raise it.
    w.store.set_int("fase5", 1);
    w.store.set_int("fase1", 2);
    w.store.set_int("estrelas1", 1);
    show();
    until(5);
    EXPECT_EQ(key("fase5"), 2);
    EXPECT_EQ(key("estrelas5"), 2);
    EXPECT_EQ(key("fase1"), 2);
    EXPECT_EQ(key("estrelas1"), 1) << "level 1's stars are not touched";
    EXPECT_EQ(pf().legenda.get()->text, "LEVEL 5 CLEAR");

    // Four seconds are enough, since the third star comes at 3 s. The store is kept between
    // rounds, so level 5 goes from the two stars stored above to three.
    for (int n = 2; n <= 8; ++n) {
        hide();
        run_of(w).level.fase = n;
        run_of(w).ship.vida = 3;
        show();
        until(4);
        const std::string k = std::to_string(n);
        EXPECT_EQ(key(("fase" + k).c_str()), 2) << n;
        EXPECT_EQ(key(("estrelas" + k).c_str()), 3) << n;
    }
}

TEST_F(panel_world, the_last_levels_button_says_finish_and_the_others_next_level) {
    // The scene stays "fase1" throughout and only the level number changes, so within the campaign
    // the label follows the number.
    for (int n = 1; n <= 8; ++n) {
        hide();
        run_of(w).level.fase = n;
        show();
        frames(1);
        EXPECT_EQ(pf().legenda_proxima.get()->text, n == 8 ? "FINISH" : "NEXT LEVEL") << n;
    }
    hide();
    // Loading builds a new, hidden panel and points `painel` at it. Level 8 is then set again to
    // show that here the number alone does not bring up "FINISH".
    w.load_scene_now("outra");  // a single-level scene has no campaign to finish
    run_of(w).level.fase = 8;
    show();
    frames(1);
    EXPECT_EQ(pf().legenda_proxima.get()->text, "NEXT LEVEL");
}

TEST_F(panel_world, a_level_outside_the_eight_is_shown_but_not_recorded) {
    run_of(w).level.fase = 9;
    show();
    until(4);
    // The stars and their 1500 points are still given. Only the stored count is held back, so none
    // of the eight levels receives it.
    EXPECT_EQ(stars(), 3);
    EXPECT_EQ(run_of(w).level.pontos, 1500);
    EXPECT_TRUE(w.log.contains("pontosfase: level 9 is not one of 1..8; its stars are shown but not recorded"));
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(key(("estrelas" + std::to_string(n)).c_str()), 0) << n;
}

TEST_F(panel_world, in_another_scene_no_stars_no_keys_no_bonus_but_the_button) {
    w.load_scene_now("outra");
    run_of(w).level.pontos = 100;
    show();
    until(4);
    EXPECT_EQ(stars(), 0);
    EXPECT_EQ(run_of(w).level.pontos, 100);
    // Nothing has stored these keys in this test, and a key without a value reads as 0.
    EXPECT_EQ(key("fase1"), 0);
    EXPECT_EQ(key("estrelas1"), 0);
    EXPECT_TRUE(button());
    EXPECT_EQ(pf().sceneName, "outra");
}

TEST_F(panel_world, it_slides_in_from_above_and_stops_at_the_centre) {
    show();
    // No frame has run yet, so the start position, the speed and the transparent button are set by
    // showing the panel and not by its first update.
    EXPECT_EQ(painel.get()->local_position.y, 500);
    EXPECT_EQ(pf().speedY, -20);
    EXPECT_EQ(painel.get()->get<pontosfase>()->proximafase.get()->get<eng::ui_image>()->tint.a, 0)
        << "the button's picture starts transparent";
    frames(1);
    // -20 world units a second, 36 canvas units each.
    EXPECT_NEAR(painel.get()->position().y, 500 - 20 * 36 * dt, 1e-3);
    // At 11.25 units a frame the panel passes 0 on frame 45, at -6.25, well within these 64
    // frames. It stops on the first frame at or below the centre and is not moved back to it, so
    // the bounds allow up to one step of overshoot.
    until(1);
    EXPECT_EQ(pf().speedY, 0);
    EXPECT_LE(painel.get()->position().y, 0);
    EXPECT_GT(painel.get()->position().y, -20 * 36 * dt);
    const float y = painel.get()->position().y;
    frames(10);
    EXPECT_EQ(painel.get()->position().y, y) << "it stays where it stopped";
}

TEST_F(panel_world, showing_it_again_starts_afresh_and_pays_again) {
    run_of(w).ship.vida = 3;
    show();
    until(5);
    ASSERT_EQ(run_of(w).level.pontos, 1500);
    hide();
    show();
    // Read before any frame has run, so the clock, stars, button and position must all be reset by
    // the showing itself.
    EXPECT_EQ(pf().tempo, 0);
    EXPECT_EQ(stars(), 0);
    EXPECT_FALSE(button());
    EXPECT_EQ(painel.get()->local_position.y, 500);
    until(5);
    // The run's score is not cleared between the two showings, so the second 1500 adds to the
    // first.
    EXPECT_EQ(run_of(w).level.pontos, 3000) << "the next won level pays its own bonuses";
}

TEST_F(panel_world, the_counting_sound_is_kept_stopped) {
    show();
    pf().contarpontos.get()->clip = nullptr;
    // Three frames are 3/64 s, well short of the first star, so no bonus has been paid when the
    // two counters are read.
    frames(3);
    EXPECT_FALSE(pf().contarpontos.get()->is_playing());
    EXPECT_EQ(pf().pontosf, 0);
    EXPECT_EQ(pf().score, 0);
}

} // namespace
