// The scene blocks: elements sit where their def says, pictures and texts
// take the look their def asks for in either colour mode, and the menu's
// button is the face, caption and press handling its callers find by name.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "game/core/settings_keys.hpp"
#include "platform/behaviour.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_action.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"
#include "scenes/scene_blocks.hpp"
#include "test_driver.hpp"

namespace {

using blocks::classic_look;

// Every channel differs from the others and from black, so a tint that was changed or mixed up
// shows in the comparison.
constexpr eng::color ink{0.2f, 0.6f, 0.9f, 1};
constexpr eng::color clear_black{0, 0, 0, 0};

struct counter final : eng::behaviour_of<counter> {
    int presses = 0;
};

// The blocks are made as a scene builder makes them: behaviours wake when
// the build ends, after their fields are set.
struct blocks_world : ::testing::Test, test::driver {
    // Bases are built before members, so the driver is handed a reference to a world that does not
    // exist yet and can only keep it for later.
    blocks_world() : driver(w, 1.0f / 60) {}
    eng::world w;
    eng::sprite normal_art, classic_art;

    void SetUp() override {
        normal_art.name = "normal";
        classic_art.name = "classic";
        // Opened here and closed in built(), so a test adds its elements in between. One that
        // reads nothing but plain fields need not close it.
        w.begin_building();
        eng::scene_object& canvas = w.create("canvas");
        canvas.add<eng::canvas>();
        canvas.add<eng::ui_rect>().stretch = true;
        blocks::element(w, canvas, "root", {.stretch = true});
    }
    eng::scene_object& root() { return *w.find_even_inactive("root"); }
    // Ends the build and runs a frame.
    void built() {
        w.end_building();
        frames(1);
    }
};

TEST_F(blocks_world, an_element_takes_its_place_and_rect_from_the_def) {
    // The offset goes into local_position just as given, and the corner it is measured from is
    // kept apart in the anchor, here 1, 1 for the top right. Stretch is not named in the def and
    // must stay off.
    eng::scene_object& o = blocks::element(w, root(), "box",
                                           {.anchor = blocks::top_right, .pivot = {1, 1}, .at = {-8, -6}, .size = {90, 28}});
    EXPECT_EQ(o.parent(), &root());
    EXPECT_EQ(o.local_position.x, -8);
    EXPECT_EQ(o.local_position.y, -6);
    const eng::ui_rect* r = o.get<eng::ui_rect>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->anchor.x, 1);
    EXPECT_EQ(r->anchor.y, 1);
    EXPECT_EQ(r->pivot.x, 1);
    EXPECT_EQ(r->size.x, 90);
    EXPECT_EQ(r->size.y, 28);
    EXPECT_FALSE(r->stretch);
}

// What a picture shows in the classic colour mode, for each look.
struct look_case {
    const char* name;
    classic_look classic;
    bool with_classic_art;
    eng::color classic_tint;
    bool shows_classic_art;
};

// Swapped without art must fall back to black and keep the normal picture, not end up with none.
// Hidden keeps its picture too and disappears through a tint with zero alpha.
TEST_F(blocks_world, pictures_follow_the_colour_mode_as_their_def_asks) {
    const look_case cases[] = {
        {"black", classic_look::black, false, eng::colors::black, false},
        {"hidden", classic_look::hidden, false, clear_black, false},
        {"swapped", classic_look::swapped, true, ink, true},
        {"swapped without art goes black", classic_look::swapped, false, eng::colors::black, false},
        {"unchanged", classic_look::unchanged, false, ink, false},
    };
    // Pointers to the images are kept from the build on, as the same components are checked after
    // each switch.
    std::vector<eng::ui_image*> images;
    for (const look_case& c : cases)
        images.push_back(&blocks::image(w, root(), c.name, {.size = {10, 10}},
                                        {.image = &normal_art,
                                         .tint = ink,
                                         .classic = c.classic,
                                         .classic_image = c.with_classic_art ? &classic_art : nullptr}));
    built();
    // Normal colours, classic, and back: each switch is seen on the next frame.
    for (bool classic : {false, true, false}) {
        // Only the setting changes; the pictures have to notice it by themselves during the frame
        // that follows.
        w.store.set(keys::visual_retro, classic);
        frames(1);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const look_case& c = cases[i];
            const eng::ui_image& im = *images[i];
            EXPECT_EQ(im.tint, classic ? c.classic_tint : ink) << c.name << " classic " << classic;
            EXPECT_EQ(im.image, classic && c.shows_classic_art ? &classic_art : &normal_art)
                << c.name << " classic " << classic;
            // A plain picture must not catch presses meant for something beneath it.
            EXPECT_FALSE(im.pointer_target) << c.name;
        }
    }
}

TEST_F(blocks_world, texts_turn_black_in_the_classic_mode_unless_kept_as_they_are) {
    // Set before anything is made, so the texts must take the classic look from their first frame
    // and not only on a later change.
    w.store.set(keys::visual_retro, true);
    eng::ui_text& plain = blocks::text(w, root(), "plain", {.size = {60, 20}}, {.text = "SCORE", .tint = ink});
    eng::ui_text& kept = blocks::text(w, root(), "kept", {.size = {60, 20}},
                                      {.text = "AD", .scale = 3, .tint = ink, .classic = classic_look::unchanged});
    built();
    EXPECT_EQ(plain.tint, eng::colors::black);
    // No scale was given, so this is the default; the other text asks for 3 and keeps it.
    EXPECT_EQ(plain.scale, 2);
    EXPECT_EQ(kept.tint, ink);
    EXPECT_EQ(kept.scale, 3);
    w.store.set(keys::visual_retro, false);
    frames(1);
    EXPECT_EQ(plain.tint, ink);
}

TEST_F(blocks_world, a_button_has_its_face_caption_and_icon_and_runs_its_action) {
    // Made before the button, because the action is bound to this very object.
    auto& c = root().add<counter>();
    eng::scene_object& b = blocks::button(w, root(), "bt_go",
                                          {.at = {0, 16}, .wide = true, .icon = "hud_play", .caption = "GO",
                                           .action = eng::make_action(c, [](counter& n) { ++n.presses; })});
    // The size comes from the wide flag: 210 across, against 110 for a button without it.
    EXPECT_EQ(b.get<eng::ui_rect>()->size.x, 210);
    EXPECT_EQ(b.get<eng::ui_rect>()->size.y, 44);
    EXPECT_TRUE(b.get<eng::ui_image>()->pointer_target);
    ASSERT_NE(b.find_child("icone"), nullptr);
    // The caption's name is the button's own with "_txt" added, and callers look it up that way.
    eng::scene_object* caption = b.find_child("bt_go_txt");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->get<eng::ui_text>()->text, "GO");
    built();
    // Pressed only after the build has ended, since behaviours are not awake before.
    press("bt_go");
    EXPECT_EQ(c.presses, 1);
}

TEST_F(blocks_world, a_button_without_an_action_is_bound_later_on_its_one_button) {
    eng::scene_object& b = blocks::button(w, root(), "bt_later", {.caption = "LATER"});
    EXPECT_EQ(b.get<eng::ui_rect>()->size.x, 110);
    EXPECT_EQ(b.find_child("icone"), nullptr);
    auto& c = root().add<counter>();
    // The first call adds the button component and the second finds it, so both actions end up in
    // one click list.
    eng::button& first = blocks::clickable(b, eng::make_action(c, [](counter& n) { n.presses += 1; }));
    eng::button& second = blocks::clickable(b, eng::make_action(c, [](counter& n) { n.presses += 10; }));
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.on_click.size(), 2u);
    built();
    press("bt_later");
    // One press runs both actions once, 1 + 10 = 11; a lost or doubled action would give another
    // sum.
    EXPECT_EQ(c.presses, 11);
}

} // namespace
