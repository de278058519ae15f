// Placing the framebuffer in a window, and mapping clicks back onto it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "app/sdl_frontend.hpp"
#include "platform/raster/framebuffer.hpp"

namespace {

TEST(window_letterbox, the_picture_fills_the_window_keeping_its_shape) {
    struct fit_case { int ow, oh; eng::letterbox want; };
    // 1280x1024 over 640x360 allows 2 across and 2.84 down; the smaller scale wins, giving 720
    // rows and (1024 - 720) / 2 = 152 above. 641 leaves one pixel over, and half of it rounds to
    // 0. A window with no width gives an empty box.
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
    // The scale is 2, so (640, 512) becomes 640 / 2 = 320 across and (512 - 152) / 2 = 180 down.
    // The last window pixel keeps its half: 639.5 and 359.5.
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
    // Held just under 640 and 360, so cutting the point to whole pixels gives 639 and 359, still
    // inside the picture.
    EXPECT_LT(below.x, 640);
    EXPECT_GT(below.x, 639);
    EXPECT_LT(below.y, 360);
    EXPECT_GT(below.y, 359);
}

} // namespace

namespace {

// A small picture whose every pixel differs, so a wrong source pixel shows.
eng::framebuffer numbered_picture(int w, int h) {
    // Red and green step by 16 and would wrap in a byte from the 17th column or row on, so the
    // pictures have to stay small.
    eng::framebuffer fb;
    fb.resize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            fb.at(x, y) = {static_cast<std::uint8_t>(x * 16 + 1), static_cast<std::uint8_t>(y * 16 + 2),
                           static_cast<std::uint8_t>(x + y * w), 255};
    return fb;
}

TEST(window_surface, scaling_takes_the_nearest_pixel_and_paints_the_bars_black) {
    const eng::framebuffer fb = numbered_picture(5, 3);
    // Red is shifted by 16, green by 8 and blue by 0; the last value holds the bits set in each
    // painted pixel, here full alpha.
    const eng::pixel_layout layout{16, 8, 0, 0xff000000u};
    struct size_case { int w, h; };
    for (size_case c : {size_case{10, 6}, size_case{13, 11}, size_case{17, 5}, size_case{5, 3}, size_case{7, 4}}) {
        SCOPED_TRACE(c.w * 100 + c.h);
        const int pitch = c.w + 3;  // rows with padding, as surfaces have
        // Painted pixels carry 0xff on top, so this filler cannot be mistaken for one. The pitch
        // counts pixels, not bytes.
        std::vector<std::uint32_t> out(static_cast<std::size_t>(pitch * c.h), 0x12345678u);
        eng::letterbox box = eng::fit_letterbox(c.w, c.h, fb.width, fb.height);
        eng::scale_nearest(fb, box, layout, {out.data(), c.w, c.h, pitch}, true);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                std::uint32_t want = 0xff000000u;
                if (x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h) {
                    // Integer division picks the source pixel: with 5 columns over 10, output
                    // column 7 takes 7 * 5 / 10 = 3.
                    eng::rgba8 p = fb.at((x - box.x) * fb.width / box.w, (y - box.y) * fb.height / box.h);
                    want = 0xff000000u | std::uint32_t{p.r} << 16 | std::uint32_t{p.g} << 8 | p.b;
                }
                ASSERT_EQ(out[static_cast<std::size_t>(y * pitch + x)], want) << x << "," << y;
            }
        // The padding past each row is never written.
        for (int y = 0; y < c.h; ++y) EXPECT_EQ(out[static_cast<std::size_t>(y * pitch + c.w)], 0x12345678u);
    }
}

TEST(window_surface, the_layout_places_each_colour_and_bars_are_left_alone_when_not_asked) {
    eng::framebuffer fb = numbered_picture(2, 1);
    std::vector<std::uint32_t> out(4 * 4, 7u);
    // A red-low layout without alpha, into the middle two rows of a 4x4 output.
    eng::scale_nearest(fb, {0, 1, 4, 2}, {0, 8, 16, 0}, {out.data(), 4, 4, 4}, false);
    EXPECT_EQ(out[0], 7u);   // a bar, not repainted
    EXPECT_EQ(out[15], 7u);
    eng::rgba8 left = fb.at(0, 0), right = fb.at(1, 0);
    // The left pixel is (1, 2, 0), giving 1 + 2 * 256 = 513. Output column 3 takes source column 3
    // * 2 / 4 = 1, the right pixel.
    EXPECT_EQ(out[4], std::uint32_t{left.r} | std::uint32_t{left.g} << 8 | std::uint32_t{left.b} << 16);
    EXPECT_EQ(out[7], std::uint32_t{right.r} | std::uint32_t{right.g} << 8 | std::uint32_t{right.b} << 16);
    EXPECT_EQ(out[8], out[4]);  // the row repeated below
}

TEST(window_surface, odd_inputs_draw_nothing_and_stay_inside_the_output) {
    eng::framebuffer fb = numbered_picture(4, 4);
    std::vector<std::uint32_t> out(16, 7u);
    eng::scale_nearest(fb, {-3, -3, 40, 40}, {}, {out.data(), 4, 4, 4}, true);  // a box past the output: clipped
    for (std::uint32_t px : out) EXPECT_NE(px, 7u);
    std::vector<std::uint32_t> untouched(16, 7u);
    eng::scale_nearest(fb, {0, 0, 4, 4}, {}, {untouched.data(), 4, 4, 2}, true);  // pitch shorter than a row
    eng::framebuffer broken = fb;
    // One pixel short of width times height: reading the last one would run past the buffer, so
    // the whole call is refused.
    broken.pixels.pop_back();
    eng::scale_nearest(broken, {0, 0, 4, 4}, {}, {untouched.data(), 4, 4, 4}, true);
    for (std::uint32_t px : untouched) EXPECT_EQ(px, 7u);
}

TEST(window_surface, a_changed_box_alone_is_scaled_onto_the_output_pixels_it_covers) {
    const eng::framebuffer fb = numbered_picture(5, 3);
    const eng::pixel_layout layout{16, 8, 0, 0xff000000u};
    struct size_case { int w, h; };
    const eng::pixel_box part{1, 1, 4, 2};  // columns 1 to 3 of the middle row
    for (size_case c : {size_case{13, 6}, size_case{13, 7}, size_case{13, 11}, size_case{10, 6}, size_case{5, 3}}) {
        SCOPED_TRACE(c.w * 100 + c.h);
        eng::letterbox box = eng::fit_letterbox(c.w, c.h, fb.width, fb.height);
        // The whole picture is the reference: a partial scale must give the same pixels inside the
        // part and leave the filler 5 elsewhere, or a partial redraw would show seams.
        std::vector<std::uint32_t> full(static_cast<std::size_t>(c.w * c.h), 0u);
        eng::scale_nearest(fb, box, layout, {full.data(), c.w, c.h, c.w}, true);
        std::vector<std::uint32_t> part_only(full.size(), 5u);
        eng::scale_nearest(fb, box, layout, {part_only.data(), c.w, c.h, c.w}, false, part);
        // For 10x6 the scale is 2: source row 1 covers output rows 2 and 3, so the span is 2 to 4,
        // and source columns 1 to 3 cover 2 to 7, so 2 to 8, the ends left out.
        eng::row_span rows = eng::output_rows(box, fb.height, part.y0, part.y1);
        eng::row_span cols = eng::output_columns(box, fb.width, part.x0, part.x1);
        EXPECT_LT(rows.first, rows.end);
        EXPECT_LT(cols.first, cols.end);
        for (int y = 0; y < c.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x) {
                const std::size_t i = static_cast<std::size_t>(y * c.w + x);
                // -1 puts bar rows outside the part. Without the check the division rounds toward
                // 0, and a row just above the box would pass for source row 0.
                const int sy = y >= box.y && y < box.y + box.h ? (y - box.y) * fb.height / box.h : -1;
                const int sx = (x - box.x) * fb.width / box.w;
                const bool inside = sy >= part.y0 && sy < part.y1 && sx >= part.x0 && sx < part.x1;
                EXPECT_EQ(inside, y >= rows.first && y < rows.end && x >= cols.first && x < cols.end) << x << "," << y;
                ASSERT_EQ(part_only[i], inside ? full[i] : 5u) << x << "," << y;
            }
    }
    // All rows, and none.
    eng::letterbox box = eng::fit_letterbox(10, 6, 5, 3);
    EXPECT_EQ(eng::output_rows(box, 3, 0, 3).first, 0);
    EXPECT_EQ(eng::output_rows(box, 3, 0, 3).end, 6);
    EXPECT_EQ(eng::output_rows(box, 3, 2, 2).first, eng::output_rows(box, 3, 2, 2).end);
}

TEST(window_pacing, jitter_around_the_period_reaches_the_world_as_even_frames) {
    const double period = 1.0 / 60;
    eng::steady_frame_clock clock(period);
    // The running sum peaks at 0.0010 after the third step, inside the tenth of a period (0.00167)
    // allowed below; another order of the same values could exceed it.
    const double jitter[] = {0.0004, -0.0003, 0.0009, -0.0011, 0.0002, 0.0, -0.0006, 0.0005};  // no drift on average
    double real = 0, given = 0;
    for (int i = 0; i < 600; ++i) {
        double measured = period + jitter[i % 8];
        real += measured;
        double dt = clock.next(measured);
        EXPECT_EQ(dt, period) << i;
        given += dt;
        EXPECT_LE(std::fabs(real - given), period * 0.1 + 1e-12) << i;  // never drifts from real time
    }
}

TEST(window_pacing, long_or_off_rate_frames_pass_through_and_keep_time) {
    const double period = 1.0 / 60;
    eng::steady_frame_clock clock(period);
    double real = 0, given = 0;
    struct frame_case { double measured; bool whole; };
    // The flag whole marks the frames where the time given has to catch up with real time, carry
    // included. The others just build up the totals; their steps are not checked.
    for (frame_case c : {frame_case{period + 0.001, false}, frame_case{0.25, true}, frame_case{period, false},
                         frame_case{period * 1.5, true}, frame_case{0.0, true}}) {
        real += c.measured;
        double dt = clock.next(c.measured);
        given += dt;
        if (c.whole) {
            EXPECT_NE(dt, period);
            EXPECT_NEAR(given, real, 1e-12);  // the carry was paid back with it
        }
    }
    // A time that is not a number or runs backwards gives a step of 0, so it cannot move the world
    // back or spoil its time.
    EXPECT_EQ(clock.next(std::nan("")), 0.0);
    EXPECT_EQ(clock.next(-1.0), 0.0);
}

// A second of presents: `pattern` repeats the steps between them (seconds),
// `shown` says which frames were presented after a presented one.
eng::vsync_check::verdict judge(std::vector<double> pattern, double seconds = 1.05) {
    // The first present has none before it to measure from, hence false. The default of 1.05 s
    // runs just past the second the check needs, and the verdict after the last present is
    // returned.
    eng::vsync_check check(1.0 / 60);
    double t = 0;
    eng::vsync_check::verdict v = check.presented(t, false);
    for (std::size_t i = 0; t < seconds; ++i) {
        t += pattern[i % pattern.size()];
        v = check.presented(t, true);
    }
    return v;
}

TEST(window_pacing, vsync_is_trusted_only_when_presents_come_a_period_apart) {
    using v = eng::vsync_check::verdict;
    const double p = 1.0 / 60;
    // A rare stall is forgiven; a regular misfit is not. The 144 Hz steps average 0.01735, about
    // 4% off the period, though neither is within 2 ms of it, so the average alone would hide the
    // misfit.
    const struct {
        const char* what;
        std::vector<double> steps;
        v expected;
    } cases[] = {
        {"a display that waits", {p}, v::holds},
        {"jitter round the period", {p + 0.0004, p - 0.0004, p + 0.0002}, v::holds},
        {"a stall now and then", {p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, p, 0.1}, v::holds},
        {"a virtual server: every third step short", {p, p, 0.0147}, v::fails},
        {"no wait at all", {0.002}, v::fails},
        {"a 50 Hz display", {0.02}, v::fails},
        {"a 144 Hz display under a 60 Hz loop", {0.0139, 0.0208}, v::fails},
    };
    for (const auto& c : cases) EXPECT_EQ(judge(c.steps), c.expected) << c.what;
    EXPECT_EQ(judge({p}, 0.5), v::unknown) << "before a second is up";
    // Once judged, the verdict stays.
    eng::vsync_check check(p);
    double t = 0;
    for (int i = 0; i < 600; ++i) check.presented(t += 0.002, i > 0);
    EXPECT_EQ(check.result(), v::fails);
    // The 600 steps of 2 ms made 1.2 s, enough for a verdict; 70 periods are 1.17 s, long enough
    // to earn holds if the check judged again.
    for (int i = 0; i < 70; ++i) check.presented(t += p, true);
    EXPECT_EQ(check.result(), v::fails);
}

TEST(window_options, renderer_names) {
    // The result is optional: a name it does not know, the empty one included, gives no value
    // instead of falling back to automatic.
    EXPECT_EQ(eng::present_choice_from_name("auto"), eng::present_choice::automatic);
    EXPECT_EQ(eng::present_choice_from_name("gpu"), eng::present_choice::gpu);
    EXPECT_EQ(eng::present_choice_from_name("surface"), eng::present_choice::surface);
    EXPECT_FALSE(eng::present_choice_from_name("opengl"));
    EXPECT_FALSE(eng::present_choice_from_name(""));
}

} // namespace
