// Placing the framebuffer in a window, and mapping clicks back onto it.
#include <gtest/gtest.h>

#include "app/sdl_frontend.hpp"

namespace {

TEST(window_letterbox, the_picture_fills_the_window_keeping_its_shape) {
    struct fit_case { int ow, oh; eng::letterbox want; };
    for (fit_case c : {fit_case{1280, 720, {0, 0, 1280, 720}},   // same shape, twice the size
                       fit_case{1280, 1024, {0, 152, 1280, 720}}, // taller: bars above and below
                       fit_case{2000, 720, {360, 0, 1280, 720}},  // wider: bars at the sides
                       fit_case{641, 360, {0, 0, 640, 360}},      // odd leftover pixel
                       fit_case{0, 720, {0, 0, 0, 0}}}) {
        SCOPED_TRACE(c.ow * 10000 + c.oh);
        eng::letterbox b = eng::fit_letterbox(c.ow, c.oh, 640, 360);
        EXPECT_EQ(b.x, c.want.x);
        EXPECT_EQ(b.y, c.want.y);
        EXPECT_EQ(b.w, c.want.w);
        EXPECT_EQ(b.h, c.want.h);
    }
}

TEST(window_letterbox, window_points_map_to_framebuffer_pixels_through_the_bars) {
    eng::letterbox b = eng::fit_letterbox(1280, 1024, 640, 360);  // y from 152 to 872
    struct map_case { eng::vec2 out, want; };
    for (map_case c : {map_case{{0, 152}, {0, 0}}, map_case{{640, 512}, {320, 180}},
                       map_case{{1279, 871}, {639.5f, 359.5f}}}) {
        eng::vec2 p = eng::output_to_framebuffer(b, c.out, 640, 360);
        EXPECT_NEAR(p.x, c.want.x, 0.01f);
        EXPECT_NEAR(p.y, c.want.y, 0.01f);
    }
    // On the bars (or past the window) a point sticks to the nearest edge.
    eng::vec2 above = eng::output_to_framebuffer(b, {-50, 10}, 640, 360);
    eng::vec2 below = eng::output_to_framebuffer(b, {5000, 1000}, 640, 360);
    EXPECT_EQ(above.x, 0);
    EXPECT_EQ(above.y, 0);
    EXPECT_LT(below.x, 640);
    EXPECT_GT(below.x, 639);
    EXPECT_LT(below.y, 360);
    EXPECT_GT(below.y, 359);
}

} // namespace
