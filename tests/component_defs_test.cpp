// The engine's def structs: a def left at its defaults makes the same
// component as a plain add, and every field a def names reaches the
// component, so a scene filled with designated initialisers gets exactly
// what it wrote.
#include <gtest/gtest.h>

#include "platform/physics.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/world.hpp"

namespace {

// Builds colliders, a sprite renderer and UI rects from def structs and reads the fields back from
// the components. One test compares components made from an empty def with plainly added ones, the
// other gives fields distinct values and looks for each of them. Vectors go through same(), which
// compares exactly, because the values are only carried over and never computed.
bool same(eng::vec2 a, eng::vec2 b) { return a.x == b.x && a.y == b.y; }

TEST(component_defs, defaults_match_a_plain_component) {
    eng::world w;
    eng::scene_object& o = w.create("o");
    // Two components of one type may sit on one object, and this reference has to stay valid
    // through the later adds.
    const auto& plain_box = o.add<eng::box_collider>();
    const auto& box = o.add<eng::box_collider>(eng::collider_def{});
    EXPECT_TRUE(same(box.size, plain_box.size));
    EXPECT_TRUE(same(box.offset, plain_box.offset));
    EXPECT_EQ(box.is_trigger, plain_box.is_trigger);
    // One collider_def serves all three collider shapes; each shape is checked for the field that
    // matters to it.
    EXPECT_EQ(o.add<eng::circle_collider>(eng::collider_def{}).radius, o.add<eng::circle_collider>().radius);
    EXPECT_EQ(o.add<eng::capsule_collider>(eng::collider_def{}).vertical, o.add<eng::capsule_collider>().vertical);

    const auto& plain_rect = o.add<eng::ui_rect>();
    const auto& rect = o.add<eng::ui_rect>(eng::ui_element_def{});
    EXPECT_TRUE(same(rect.anchor, plain_rect.anchor));
    EXPECT_TRUE(same(rect.pivot, plain_rect.pivot));
    EXPECT_TRUE(same(rect.size, plain_rect.size));
    EXPECT_EQ(rect.stretch, plain_rect.stretch);
}

TEST(component_defs, every_named_field_reaches_the_component) {
    eng::world w;
    eng::scene_object& o = w.create("o");
    const auto& box = o.add<eng::box_collider>(
        eng::collider_def{.size = {3, 4}, .offset = {0.5f, -1}, .is_trigger = false});
    EXPECT_TRUE(same(box.size, {3, 4}));
    EXPECT_TRUE(same(box.offset, {0.5f, -1}));
    EXPECT_FALSE(box.is_trigger);
    EXPECT_EQ(o.add<eng::circle_collider>(eng::collider_def{.radius = 0.25f}).radius, 0.25f);
    const auto& cap = o.add<eng::capsule_collider>(eng::collider_def{.size = {1.1f, 0.5f}, .vertical = false});
    EXPECT_TRUE(same(cap.size, {1.1f, 0.5f}));
    EXPECT_FALSE(cap.vertical);

    const eng::sprite picture{};
    // The renderer keeps the sprite's address, not a copy, so the sprite has to live as long as it
    // is drawn.
    const auto& sr = o.add<eng::sprite_renderer>(eng::sprite_def{
        .image = &picture, .tint = eng::colors::black, .sorting_order = 7, .flip_x = true, .tile_size = {8, 2}});
    EXPECT_EQ(sr.image, &picture);
    EXPECT_EQ(sr.tint, eng::colors::black);
    EXPECT_EQ(sr.sorting_order, 7);
    EXPECT_TRUE(sr.flip_x);
    // flip_y is not named in the def, so it must keep its default even though flip_x is set.
    EXPECT_FALSE(sr.flip_y);
    EXPECT_TRUE(same(sr.tile_size, {8, 2}));

    // Anchor and pivot are mirror images and the sizes differ in x and y, so swapped fields or
    // swapped axes would show.
    const auto& rect = o.add<eng::ui_rect>(
        eng::ui_element_def{.anchor = {0, 1}, .pivot = {1, 0}, .size = {40, 20}, .stretch = true});
    EXPECT_TRUE(same(rect.anchor, {0, 1}));
    EXPECT_TRUE(same(rect.pivot, {1, 0}));
    EXPECT_TRUE(same(rect.size, {40, 20}));
    EXPECT_TRUE(rect.stretch);
}

} // namespace
