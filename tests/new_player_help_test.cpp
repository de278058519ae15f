// What the campaign scene does for a new player: the first-play hint,
// shown over the field in the first level, gone after its seconds or when
// the level is won, remembered so it never shows again; and HUD controls
// that turn see-through over what passes under them.
#include <gtest/gtest.h>

#include "game/core/run_state.hpp"
#include "game/core/settings_keys.hpp"
#include "game/hud/dica_inicial.hpp"
#include "game/hud/hud_vazado.hpp"
#include "game/level/respawinimigos.hpp"
#include "test_world.hpp"
#include "platform/camera.hpp"
#include "platform/raster/pixel_art.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"
#include "scenes/boss_templates.hpp"
#include "scenes/level_scene.hpp"

namespace {

constexpr float dt = 1.0f / 64;

class hint_world : public ::testing::Test {
protected:
    eng::world w;

    void SetUp() override {
        test::add_art(w);
        register_boss_templates(w);
        w.register_scene("fase1", build_fase1_scene);
    }
    void open() {
        w.load_scene_now("fase1");
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) w.run_frame(dt);
    }
    eng::scene_object* hint() { return w.find("dica_inicial"); }
};

TEST_F(hint_world, the_first_level_shows_how_to_play_once_and_the_store_remembers_it) {
    open();
    ASSERT_NE(hint(), nullptr) << "shown on the first play";
    EXPECT_FALSE(hint()->get<eng::canvas_group>()->pointer_input) << "it takes no touches";
    std::string all;
    w.for_each_object([&](const eng::scene_object& o) {
        if (o.name.rfind("dica", 0) == 0 && o.get<eng::ui_text>()) all += o.get<eng::ui_text>()->text + "\n";
    });
    for (const char* words : {"DRAG", "SPECIAL", "PICKUPS"}) EXPECT_NE(all.find(words), std::string::npos) << words;
    EXPECT_FALSE(w.store.has(keys::dica_vista.name)) << "not remembered before it has been seen";
    frames(static_cast<int>((dica_inicial::duracao - 0.25f) / dt));
    ASSERT_NE(hint(), nullptr);
    EXPECT_LT(hint()->get<eng::canvas_group>()->alpha, 1) << "fading out";
    frames(static_cast<int>(0.5f / dt));
    EXPECT_EQ(hint(), nullptr);
    EXPECT_EQ(w.store.get_int(keys::dica_vista.name), 1);

    open();  // the next run
    frames(2);
    EXPECT_EQ(hint(), nullptr) << "never again";
}

TEST_F(hint_world, a_won_level_closes_the_hint_at_once) {
    open();
    ASSERT_NE(hint(), nullptr);
    run_of(w).level.ganhoub = true;
    frames(1);
    EXPECT_EQ(hint(), nullptr);
    EXPECT_EQ(w.store.get_int(keys::dica_vista.name), 1);
}

} // namespace

namespace {

TEST_F(hint_world, hud_controls_turn_see_through_over_an_enemy_and_come_back_whole) {
    open();
    eng::scene_object* pause = w.find("bt_pause");
    ASSERT_NE(pause, nullptr);
    auto* g = pause->get<eng::canvas_group>();
    ASSERT_NE(g, nullptr);
    frames(2);
    EXPECT_EQ(g->alpha, 1) << "nothing under it";
    // An enemy right under the pause button, top right of the field.
    const eng::camera* cam = w.main_camera();
    const eng::ui_box b = pause->get<eng::ui_rect>()->box();
    const eng::vec3 at = cam->screen_to_world({(b.min.x + b.max.x) / 2, 360 - (b.min.y + b.max.y) / 2});
    eng::scene_object& e = w.create("intruso");
    e.tag = "inimigo";
    e.local_position = {at.x, at.y, 0};
    frames(32);  // half a second
    EXPECT_FLOAT_EQ(g->alpha, hud_vazado::alfa_vazado) << "the enemy shows through";
    EXPECT_EQ(w.find("score")->get<eng::canvas_group>()->alpha, 1) << "the others stay whole";
    pause->get<eng::button>()->click();
    EXPECT_EQ(w.time.time_scale, 0) << "a see-through button still works";
    w.destroy(e);
    frames(32);  // paused: the fade runs on real time
    EXPECT_EQ(g->alpha, 1) << "whole again once it has gone";
}

} // namespace
