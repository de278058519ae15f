// A build of the game whose level table has a ninth row (ninth_level_row.inc,
// compiled into this test's own copy of the level table): the menu shows
// the ninth level's button, the campaign plays the level after the eighth
// and its keys are kept, with nothing but the row added.
#include <gtest/gtest.h>

#include <string>

#include "game/bosses/boss_frame.hpp"
#include "game/core/run_state.hpp"
#include "game/frontend/controlefases.hpp"
#include "game/game.hpp"
#include "game/host/game_host.hpp"
#include "game/level/levels.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/options/MusicPlayer.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"
#include "test_driver.hpp"

namespace {

constexpr float dt = 1.0f / 60;

class ninth_level : public ::testing::Test, public test::driver {
protected:
    ninth_level() : driver(w, dt) {}
    eng::world w;

    void SetUp() override { install_game(w, {false}); }
};

TEST_F(ninth_level, the_table_has_nine_rows_and_the_game_knows_the_ninth_by_its_name) {
    EXPECT_EQ(level_count, 9);
    ASSERT_NE(level_of(9), nullptr);
    EXPECT_EQ(level_of(10), nullptr);
    EXPECT_EQ(level_named("fase9"), 9);
    EXPECT_EQ(level_of(9)->keys.estrelas.name, "estrelas9");
    EXPECT_TRUE(MusicPlayer::e_fase("fase9")) << "the menu's music stops for it as for the others";
    EXPECT_TRUE(is_level_scene("fase9"));
    EXPECT_EQ(run_of(w).solo.size(), 9u);
}

TEST_F(ninth_level, the_menu_shows_its_button_in_the_row_and_opens_it_by_its_key) {
    w.store.set(level_of(9)->keys.fase, 1);
    ASSERT_TRUE(w.load_scene_now("menu"));
    frames(2);
    eng::scene_object* first = w.find("fase1");
    eng::scene_object* ninth = w.find("fase9");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(ninth, nullptr);
    EXPECT_EQ(w.find("fase10"), nullptr);
    eng::scene_object* label = ninth->find_child("txtfase");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->get<eng::ui_text>()->text, "9");
    const float x1 = first->local_position.x, x9 = ninth->local_position.x;
    EXPECT_FLOAT_EQ(x1, -x9) << "nine buttons centred on the screen";
    EXPECT_EQ(ninth->get<controlefases>()->fase, 1) << "its own key opens it";
}

TEST_F(ninth_level, the_campaign_plays_it_after_the_eighth_and_keeps_its_keys) {
    ASSERT_TRUE(w.load_scene_now("fase1"));
    frames(1);
    // The eighth level is won: the next-level sequence takes the run on.
    respawinimigos& d = *w.find("respawinimigo")->get<respawinimigos>();
    run_of(w).level.fase = 8;
    d.start_routine(d.passarfase());
    seconds(3);
    ASSERT_EQ(run_of(w).level.fase, 9);
    EXPECT_EQ(w.scene_name(), "fase1") << "a ninth level to play, not the end";

    // Its script is the eighth's: its boss comes 4 s in.
    eng::scene_object* boss = nullptr;
    for (int i = 0; i < 10 * 60 && !boss; ++i) {
        run_of(w).ship.vida = 3;
        frames(1);
        boss = w.find_with_tag("boss");
    }
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->name, "boss8(Clone)");
    boss_frame* b = boss->get<boss_frame>();
    for (int i = 0; i < 10 * 60 && !b->perder_vida; ++i) {
        run_of(w).ship.vida = 3;
        frames(1);
    }
    ASSERT_TRUE(b->perder_vida);
    b->vida = 0;
    for (int i = 0; i < 5 * 60 && !run_of(w).level.ganhoub; ++i) frames(1);
    ASSERT_TRUE(run_of(w).level.ganhoub);
    seconds(2.5f);
    EXPECT_EQ(w.store.get(level_of(9)->keys.fase), 2) << "finished";
    EXPECT_GE(w.store.get(level_of(9)->keys.estrelas), 1) << "its stars are kept";
}

} // namespace
