// The first-play hint in the campaign scene: shown over the field in the
// player's first level, gone after its seconds or when the level is won,
// remembered in the settings store so it never shows again.
#include <gtest/gtest.h>

#include "game/core/game_statics.hpp"
#include "game/hud/dica_inicial.hpp"
#include "game/level/respawinimigos.hpp"
#include "platform/raster/pixel_art.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"
#include "scenes/boss_templates.hpp"
#include "scenes/level_scene.hpp"

namespace {

// A power of two, so frame times add up without rounding and the divisions below give whole
// frames: 0.5 s is exactly 32.
constexpr float dt = 1.0f / 64;

class hint_world : public ::testing::Test {
protected:
    eng::world w;

    void SetUp() override {
        // The statics outlive each test's world, so they are reset on both sides of a test;
        // otherwise the win flag set in one would close the hint in another.
        reset_game_statics();
        eng::art_library art = eng::load_all_art(w.log);
        for (auto& sp : art.sprites) w.res.add_sprite(std::move(sp));
        for (auto& set : art.sets) w.res.add_sprite_set(std::move(set));
        register_boss_templates(w);
        w.register_scene("fase1", build_fase1_scene);
    }
    void TearDown() override { reset_game_statics(); }
    void open() {
        w.load_scene_now("fase1");
        // Objects start just before their first update, so the scene gets one frame before
        // anything is looked up.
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
        // rfind with position 0 matches only at the front, so this gathers the text of every
        // object whose name begins with "dica".
        if (o.name.rfind("dica", 0) == 0 && o.get<eng::ui_text>()) all += o.get<eng::ui_text>()->text + "\n";
    });
    for (const char* words : {"DRAG", "SPECIAL", "PICKUPS"}) EXPECT_NE(all.find(words), std::string::npos) << words;
    EXPECT_FALSE(w.store.has(dica_inicial::chave)) << "not remembered before it has been seen";
    // Stops about a quarter of a second before the hint's time is up, when it still exists but is
    // fading.
    frames(static_cast<int>((dica_inicial::duracao - 0.25f) / dt));
    ASSERT_NE(hint(), nullptr);
    EXPECT_LT(hint()->get<eng::canvas_group>()->alpha, 1) << "fading out";
    // Another 32 frames carry the clock well past the end, so the frame already run by open() does
    // not matter.
    frames(static_cast<int>(0.5f / dt));
    EXPECT_EQ(hint(), nullptr);
    EXPECT_EQ(w.store.get_int(dica_inicial::chave), 1);

    // The world and its store are kept, so the scene is built again with the key already set.
    open();  // the next run
    frames(2);
    EXPECT_EQ(hint(), nullptr) << "never again";
}

TEST_F(hint_world, a_won_level_closes_the_hint_at_once) {
    open();
    ASSERT_NE(hint(), nullptr);
    // Sets the win flag by hand instead of playing the level; the hint has to notice it within one
    // frame and still store its key.
    respawinimigos::ganhoub = true;
    frames(1);
    EXPECT_EQ(hint(), nullptr);
    EXPECT_EQ(w.store.get_int(dica_inicial::chave), 1);
}

} // namespace
