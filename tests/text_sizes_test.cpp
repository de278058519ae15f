// Readable on a phone: no text of any screen is smaller than the HUD's
// score digits, and the rows of the ranking keep clear of each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "game/core/run_state.hpp"
#include "game/game.hpp"
#include "game/services/raking_nuvem.hpp"
#include "platform/audio/synth.hpp"
#include "platform/raster/font.hpp"
#include "platform/raster/pixel_art.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"
#include "test_world.hpp"

namespace {

class text_sizes : public ::testing::Test {
protected:
    eng::world w;

    void SetUp() override {
        install_game(w, install_options{.load_assets = false});
        test::add_art(w);
    }
    void TearDown() override {
    }
    void open(const char* scene) {
        ASSERT_TRUE(w.load_scene_now(scene)) << scene;
        for (int i = 0; i < 3; ++i) w.run_frame(1.0f / 60);
    }
    // The scale of the level's score digits, the smallest text we allow.
    int score_scale() {
        open("fase1");
        eng::scene_object* s = w.find("score");
        EXPECT_NE(s, nullptr);
        return s ? s->get<eng::ui_text>()->scale : 99;
    }
};

TEST_F(text_sizes, no_text_on_any_screen_is_smaller_than_the_score_digits) {
    const int least = score_scale();
    ASSERT_GE(least, 2);
    const eng::font f = eng::load_game_font(w.log);
    for (const char* scene : {"splash", "menu", "fase1", "gameover", "fimjogo"}) {
        SCOPED_TRACE(scene);
        open(scene);
        int texts = 0;
        // Closed panels, pop-ups and the level's panels included.
        w.for_each_object([&](const eng::scene_object& o) {
            if (const auto* t = o.get<eng::ui_text>()) {
                ++texts;
                EXPECT_GE(t->scale, least) << o.name << " \"" << t->text << "\"";
            }
            if (const auto* in = o.get<eng::input_field>()) {
                const float h = o.get<eng::ui_rect>()->size.y;
                EXPECT_GE(static_cast<int>((h - 4) / static_cast<float>(f.cell_height())), least) << o.name;
                const float wdt = o.get<eng::ui_rect>()->size.x;
                EXPECT_LE(static_cast<float>(f.measure(in->placeholder, least + 1)), wdt - static_cast<float>(4 + 4 * (least + 1)))
                    << "the hint fits its field whole: " << in->placeholder;
            }
        });
        EXPECT_GT(texts, 0);
    }
}

TEST_F(text_sizes, every_screen_speaks_in_capitals) {
    for (const char* scene : {"splash", "menu", "fase1", "gameover", "fimjogo"}) {
        SCOPED_TRACE(scene);
        open(scene);
        // Closed panels, pop-ups and the level's panels included.
        w.for_each_object([&](const eng::scene_object& o) {
            const auto* t = o.get<eng::ui_text>();
            if (!t) return;
            const bool lower = std::any_of(t->text.begin(), t->text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
            EXPECT_FALSE(lower) << o.name << " \"" << t->text << "\"";
        });
    }
}

TEST_F(text_sizes, the_rows_of_the_ranking_do_not_touch) {
    open("menu");
    eng::scene_object* pop = w.find("pop_ranking");
    ASSERT_NE(pop, nullptr);
    eng::scene_object* box = pop->find_child("pop_ranking_painel");
    ASSERT_NE(box, nullptr);
    const eng::font f = eng::load_game_font(w.log);
    // Rows in the pop-up's own units (its size animates); a page shows five.
    auto row = [&](int i) { return box->find_child("linha" + std::to_string(i)); };
    eng::scene_object* first = row(1);
    ASSERT_NE(first, nullptr);
    eng::scene_object* name = first->find_child("nome1");
    ASSERT_NE(name, nullptr);
    const int scale = name->get<eng::ui_text>()->scale;
    // A row's ink: the font cell (capitals to descenders) and the one-pixel shadow.
    const float ink = static_cast<float>(f.cell_height() * scale + 1);
    const int per_page = raking_nuvem::por_pagina;
    for (int i = 1; i < 10; ++i) {
        if (i % per_page == 0) continue;  // the next row is on the next page, in the first row's place
        SCOPED_TRACE(i);
        eng::scene_object* a = row(i);
        eng::scene_object* b = row(i + 1);
        ASSERT_TRUE(a && b);
        const float pitch = a->local_position.y - b->local_position.y;
        EXPECT_GE(pitch, ink + static_cast<float>(scale)) << "a clear gap of a font pixel at least";
        EXPECT_GE(pitch, eng::finger_size) << "a row takes a fingertip";
    }
    EXPECT_EQ(row(per_page + 1)->local_position.y, first->local_position.y);
    // The last row of a page stays inside the box.
    const float half = box->get<eng::ui_rect>()->size.y / 2;
    EXPECT_GT(row(per_page)->local_position.y - ink / 2, -half);
}

} // namespace
