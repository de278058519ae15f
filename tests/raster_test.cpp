// The software renderer: sprites (tint, flash, silhouettes, flips, clipping,
// rotation), shapes, UTF-8 decoding, the pixel font, and an optional
// contact sheet of all the game's art (PP_ART_PREVIEW=<dir>).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/png_writer.hpp"
#include "platform/raster/draw.hpp"
#include "platform/raster/font.hpp"
#include "platform/raster/pixel_art.hpp"
#include "platform/raster/utf8.hpp"

namespace {

using eng::color;
using eng::framebuffer;
using eng::rgba8;
using eng::sprite;
using eng::sprite_draw;
using eng::vec2;

// The background has three different channel values, so a blend that mixes up or skips a channel
// gives a wrong number. The expected blends below are worked out from it: half-transparent red
// gives 255 * 128/255 + 10 * 127/255 = 133 in red.
constexpr rgba8 bg{10, 20, 30, 255};
constexpr rgba8 red{255, 0, 0, 255};
constexpr rgba8 green{0, 255, 0, 255};
constexpr rgba8 blue{0, 0, 255, 255};
// Alpha is zero, so drawing this texel must leave the canvas as it was. The corner test also uses
// it to mean that the background is expected.
constexpr rgba8 none{0, 0, 0, 0};

// 2x2: red green / blue transparent.
sprite quad_sprite() {
    // Pixels run row by row from the top left. The pivot and units per pixel keep their defaults,
    // and the fixture's 6..9 block relies on that default pivot being the centre.
    sprite s;
    s.name = "quad";
    s.width = 2;
    s.height = 2;
    s.pixels = {red, green, blue, none};
    return s;
}

// googletest builds a new fixture for each test, so canvas and quad start fresh. Tests that draw
// several pictures call SetUp() themselves in between.
struct raster : testing::Test {
    framebuffer fb;
    sprite quad = quad_sprite();

    // Writes every pixel after the resize, so a second call on a canvas of the same size wipes the
    // earlier drawing too.
    void SetUp() override {
        fb.resize(16, 16);
        for (rgba8& p : fb.pixels) p = bg;
    }
    // Each comparison adds 0 or 1. With bg as the argument it counts the pixels a draw has
    // changed; one painted in exactly the bg colour would not show.
    int count_not(rgba8 colour) const {
        int n = 0;
        for (rgba8 p : fb.pixels) n += p != colour;
        return n;
    }
    // The 2x2 quad at scale 2 centred on (8, 8) covers pixels 6..9.
    sprite_draw at_centre() const {
        sprite_draw d;
        // (8, 8) is a corner between pixels, not a pixel centre. The edges therefore fall at 8 - 2
        // = 6 and 8 + 2 = 10, and each texel fills exactly 2x2 pixels with no rounding to argue
        // about.
        d.position = {8, 8};
        d.scale = {2, 2};
        return d;
    }
    // Expects the 4x4 block at (6, 6) to show the four texels a b / c d.
    void expect_quads(rgba8 a, rgba8 b, rgba8 c, rgba8 d) const {
        // (y - 6) / 2 turns rows 6 and 7 into 0 and rows 8 and 9 into 1, and columns work alike.
        // Nothing outside the block is looked at, so a test that cares about spill also needs
        // count_not(bg).
        const rgba8 want[2][2] = {{a, b}, {c, d}};
        for (int y = 6; y < 10; ++y)
            for (int x = 6; x < 10; ++x)
                EXPECT_EQ(fb.at(x, y), want[(y - 6) / 2][(x - 6) / 2]) << x << "," << y;
    }
};

// ---- sprites -------------------------------------------------------------

TEST_F(raster, integer_scale_with_tint_gives_exact_pixels) {
    sprite_draw d = at_centre();
    // The tint multiplies channel by channel. Halving green gives 127.5, which must round up to
    // 128; red and blue have no green to lose.
    d.tint = {1, 0.5f, 1, 1};
    eng::draw_sprite(fb, quad, d);
    expect_quads(red, {0, 128, 0, 255}, blue, bg);
    EXPECT_EQ(count_not(bg), 12);  // nothing outside the 4x4 block
}

TEST_F(raster, tint_alpha_blends_straight_alpha) {
    sprite_draw d = at_centre();
    d.tint = {1, 1, 1, 0.5f};  // a = 128/255
    eng::draw_sprite(fb, quad, d);
    // out = src * a + dst * (1 - a), rounded.
    EXPECT_EQ(fb.at(6, 6), (rgba8{133, 10, 15, 255}));
    // The transparent texel stays invisible: its own zero alpha multiplied by the tint's alpha is
    // still zero.
    EXPECT_EQ(fb.at(8, 8), bg);
}

TEST_F(raster, flash_brightens_opaque_texels_and_keeps_transparent_ones) {
    sprite_draw d = at_centre();
    d.flash = true;
    d.tint = {0.2f, 0.3f, 0.4f, 1};  // colour ignored, alpha kept
    eng::draw_sprite(fb, quad, d);
    // Each channel two thirds of the way to white: the picture still reads.
    expect_quads(rgba8{255, 170, 170, 255}, rgba8{170, 255, 170, 255}, rgba8{170, 170, 255, 255}, bg);
    const rgba8 white{255, 255, 255, 255}, black{0, 0, 0, 255};
    // The two ends of the range: white has no room to brighten and must not overflow, while black
    // goes from 0 to 170, two thirds of 255.
    for (rgba8 c : {white, black}) {
        eng::sprite one;
        one.width = one.height = 1;
        one.pixels = {c};
        one.pixels_per_unit = quad.pixels_per_unit;
        // Wipes the canvas between colours, so lit counts pixels from the current one.
        fb.pixels.assign(fb.pixels.size(), bg);
        eng::draw_sprite(fb, one, d);
        int lit = 0;
        for (rgba8 p : fb.pixels) lit += p == (c == white ? white : rgba8{170, 170, 170, 255});
        EXPECT_GT(lit, 0) << "white stays white, black turns light grey";
    }
}

// The solid tint replaces a texel's colour but not its alpha, which is why the transparent corner
// still shows the background and the outline of the picture survives.
TEST_F(raster, solid_tint_black_draws_a_silhouette) {
    sprite_draw d = at_centre();
    d.solid_tint = true;
    d.tint = eng::colors::black;
    eng::draw_sprite(fb, quad, d);
    constexpr rgba8 black{0, 0, 0, 255};
    expect_quads(black, black, black, bg);
}

// With both flags set, red must come out exactly as in the flash test. Black tint makes the two
// outcomes easy to tell apart.
TEST_F(raster, flash_wins_over_solid_tint) {
    sprite_draw d = at_centre();
    d.solid_tint = true;
    d.flash = true;
    d.tint = eng::colors::black;
    eng::draw_sprite(fb, quad, d);
    EXPECT_EQ(fb.at(6, 6), (rgba8{255, 170, 170, 255})) << "the bright picture, not the black silhouette";
}

TEST_F(raster, negative_scale_flips) {
    struct flip_case {
        vec2 scale;
        // The expected texels in reading order: top left, top right, bottom left, bottom right. A
        // negative x scale swaps the columns, so red green / blue bg becomes green red / bg blue.
        rgba8 a, b, c, d;
    };
    for (flip_case f : {flip_case{{-2, 2}, green, red, bg, blue},
                        flip_case{{2, -2}, blue, bg, red, green},
                        flip_case{{-2, -2}, bg, blue, green, red}}) {
        // Each case needs a clean canvas, since a transparent texel would otherwise show the
        // colour left there by the case before.
        SetUp();
        sprite_draw d = at_centre();
        d.scale = f.scale;
        eng::draw_sprite(fb, quad, d);
        SCOPED_TRACE(testing::Message() << f.scale.x << " " << f.scale.y);
        expect_quads(f.a, f.b, f.c, f.d);
    }
}

TEST_F(raster, zero_or_broken_values_draw_nothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The braces fill position, scale, rotation and tint in that order. The cases are zero width,
    // zero height, a NaN position, an infinite scale, a NaN angle and a fully transparent tint.
    for (sprite_draw d : {sprite_draw{{8, 8}, {0, 2}}, sprite_draw{{8, 8}, {2, 0}},
                          sprite_draw{{nan, 8}, {2, 2}}, sprite_draw{{8, 8}, {inf, 2}},
                          sprite_draw{{8, 8}, {2, 2}, nan}, sprite_draw{{8, 8}, {2, 2}, 0, {1, 1, 1, 0}}}) {
        eng::draw_sprite(fb, quad, d);
    }
    // One check after all six draws is enough, because a pixel changed by one of them would still
    // be there.
    EXPECT_EQ(count_not(bg), 0);
}

TEST_F(raster, sprites_clip_at_every_edge) {
    // Half off each corner: the on-screen texel lands on the corner pixels.
    struct corner_case {
        vec2 pos;
        // The top-left pixel of the 2x2 patch that remains visible. The patch's opposite corner,
        // (x + 1, y + 1), is checked as well.
        int x, y;
        rgba8 expected;
    };
    // Centred on (16, 0) the quad covers x 14..17 and y -2..1, so what remains is its bottom-left
    // texel, blue, at (14, 0). Centred on (0, 0) the transparent texel remains.
    for (corner_case c : {corner_case{{0, 0}, 0, 0, none}, corner_case{{16, 0}, 14, 0, blue},
                          corner_case{{0, 16}, 0, 14, green}, corner_case{{16, 16}, 14, 14, red}}) {
        SetUp();
        sprite_draw d = at_centre();
        d.position = c.pos;
        eng::draw_sprite(fb, quad, d);
        rgba8 want = c.expected == none ? bg : c.expected;
        EXPECT_EQ(fb.at(c.x, c.y), want) << c.pos.x << "," << c.pos.y;
        EXPECT_EQ(fb.at(c.x + 1, c.y + 1), want) << c.pos.x << "," << c.pos.y;
    }
    // Far away, huge or rotated past the edges: no writes outside (the
    // sanitizers watch), and nothing drawn when wholly off-screen.
    SetUp();
    // -1e30 is far beyond the range of an int, and converting such a float to int is undefined in
    // C++, so clipping has to happen before any conversion.
    for (sprite_draw d : {sprite_draw{{-1000, 8}, {2, 2}}, sprite_draw{{1e9f, 1e9f}, {2, 2}},
                          sprite_draw{{8, -1e30f}, {2, 2}, 33}})
        eng::draw_sprite(fb, quad, d);
    EXPECT_EQ(count_not(bg), 0);
    // At this scale the quad is two million pixels on a side. The loop has to be limited to the
    // canvas first, or it would visit trillions of pixels.
    eng::draw_sprite(fb, quad, sprite_draw{{8, 8}, {1e6f, 1e6f}, 10});
    eng::draw_sprite(fb, quad, sprite_draw{{-3, 19}, {7, -5}, 200});
}

TEST_F(raster, rotation_is_counter_clockwise_on_screen) {
    // A quarter turn left: the top-right texel moves to the top-left.
    sprite_draw d = at_centre();
    // Angles are in degrees. Screen y grows downwards, so the turn must be counter-clockwise as
    // seen, not as plain maths with y up would give on this canvas.
    d.rotation = 90;
    eng::draw_sprite(fb, quad, d);
    expect_quads(green, bg, red, blue);

    // A 3x1 bar with its pivot on the left texel: after 90 degrees the
    // right-hand texel sits two texels above the pivot.
    SetUp();
    sprite bar;
    bar.width = 3;
    bar.height = 1;
    bar.pixels = {red, green, blue};
    // The pivot is a fraction of the sprite's size: 1/6 of three texels is 0.5, the middle of the
    // first one.
    bar.pivot = {1.0f / 6, 0.5f};  // centre of texel 0
    // (8.5, 8.5) is the centre of pixel (8, 8). Turned texels land on the centres of (8, 7) and
    // (8, 6), so no pixel sits on an edge where rounding could go either way.
    eng::draw_sprite(fb, bar, sprite_draw{{8.5f, 8.5f}, {1, 1}, 90});
    EXPECT_EQ(fb.at(8, 8), red);
    EXPECT_EQ(fb.at(8, 7), green);
    EXPECT_EQ(fb.at(8, 6), blue);
    EXPECT_EQ(count_not(bg), 3);

    SetUp();
    // A negative angle turns clockwise, which puts the last texel two pixels below the pivot
    // instead of above.
    eng::draw_sprite(fb, bar, sprite_draw{{8.5f, 8.5f}, {1, 1}, -90});
    EXPECT_EQ(fb.at(8, 10), blue);
    EXPECT_EQ(count_not(bg), 3);
}

TEST_F(raster, any_angle_keeps_the_picture_inside_its_bounds) {
    sprite solid;
    // A 4x4 sprite at scale 1.5 is 6 pixels on a side, which is where the 36 below comes from.
    // Turning it doesn't change the area.
    solid.width = 4;
    solid.height = 4;
    solid.pixels.assign(16, red);
    for (float angle : {0.0f, 15.0f, 45.0f, 100.0f, 180.0f, 333.0f, 720.0f}) {
        SetUp();
        sprite_draw d{{8, 8}, {1.5f, 1.5f}, angle};
        eng::draw_sprite(fb, solid, d);
        // The bounds come from the same sprite and draw settings, so they have to allow for scale
        // and rotation just as the drawing does.
        eng::pixel_rect box = eng::sprite_bounds(solid, d);
        int drawn = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (fb.at(x, y) != bg) {
                    ++drawn;
                    // Compares the pixel's centre, since a pixel whose centre is inside may still
                    // stick out of the box by up to half a pixel.
                    EXPECT_GE(x + 0.5f, box.x);
                    EXPECT_LE(x + 0.5f, box.x + box.w);
                }
        // Area is kept within a pixel's worth of rounding along the edges.
        EXPECT_NEAR(drawn, 36, 8) << angle;
    }
}

// ---- shapes --------------------------------------------------------------

TEST_F(raster, fill_rect_covers_pixel_centres_and_blends) {
    // The values are x, y, width and height. Half alpha makes a pixel covered twice differ from
    // one covered once.
    eng::fill_rect(fb, {2.5f, 3, 3, 2}, {1, 0, 0, 0.5f});
    // Centres 2.5, 3.5 and 4.5 lie inside [2.5, 5.5); 5.5 does not.
    EXPECT_EQ(fb.at(2, 3), (rgba8{133, 10, 15, 255}));
    EXPECT_EQ(fb.at(4, 4), (rgba8{133, 10, 15, 255}));
    EXPECT_EQ(fb.at(1, 3), bg);
    EXPECT_EQ(fb.at(5, 3), bg);
    EXPECT_EQ(fb.at(3, 5), bg);
    // Three columns by two rows. A half-covered column at the right edge would make it eight.
    EXPECT_EQ(count_not(bg), 6);
    // Clips a rectangle that starts left of and above the canvas and ends beyond it. Opaque black
    // must also replace the pixels blended earlier.
    eng::fill_rect(fb, {-100, -100, 1000, 1000}, eng::colors::black);
    EXPECT_EQ(count_not(rgba8{0, 0, 0, 255}), 0);
}

TEST_F(raster, outline_blends_each_pixel_once) {
    // Half-transparent white shows double drawing: if two sides both painted a corner, it would be
    // blended twice and come out lighter than the colour expected below.
    eng::draw_rect_outline(fb, {2, 2, 6, 5}, {1, 1, 1, 0.5f}, 1);
    int ring = 0;
    for (rgba8 p : fb.pixels)
        if (p != bg) {
            ++ring;
            EXPECT_EQ(p, (rgba8{133, 138, 143, 255}));
        }
    // The top and bottom rows are 6 wide each. The two sides add 5 - 2 = 3 each, because the
    // corners already belong to the rows. The total is 18.
    EXPECT_EQ(ring, 2 * 6 + 2 * 3);
    EXPECT_EQ(fb.at(4, 4), bg);
}

TEST_F(raster, lines_include_both_ends_and_clip) {
    // Pixels 1 to 6 inclusive make six; leaving out either end would give five.
    eng::draw_line(fb, {1.5f, 2.5f}, {6.5f, 2.5f}, eng::colors::white);
    EXPECT_EQ(count_not(bg), 6);
    EXPECT_NE(fb.at(1, 2), bg);
    EXPECT_NE(fb.at(6, 2), bg);
    SetUp();
    // A perfect diagonal takes one pixel per step, so 16 rows give 16 pixels and not a staircase
    // of 31.
    eng::draw_line(fb, {0, 0}, {15.5f, 15.5f}, eng::colors::white);
    EXPECT_EQ(count_not(bg), 16);
    SetUp();
    // The line is two billion pixels long and crosses the canvas at about y = 5.25, filling row 5.
    // It has to be clipped before it is stepped along.
    eng::draw_line(fb, {-1e9f, 5}, {1e9f, 5.5f}, eng::colors::white);
    EXPECT_EQ(count_not(bg), 16);
    SetUp();
    eng::draw_line(fb, {-50, -50}, {-10, -3}, eng::colors::white);
    EXPECT_EQ(count_not(bg), 0);
}

TEST_F(raster, circles_are_round_and_clipped) {
    // The centre is the corner shared by pixels 7 and 8, so column x mirrors to 15 - x, which the
    // symmetry check below relies on.
    eng::fill_circle(fb, {8, 8}, 3, eng::colors::white);
    int n = count_not(bg);
    EXPECT_NEAR(n, 28, 4);  // pi * 9
    EXPECT_NE(fb.at(8, 8), bg);
    // This pixel's centre is 2.5 away on both axes, about 3.54 in all, so it lies outside radius
    // 3. A filled square would cover it.
    EXPECT_EQ(fb.at(5, 5), bg);
    // Mirror symmetry around the centre.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(fb.at(x, y), fb.at(15 - x, y));
    // A radius larger than the canvas, then a radius that is not a number. Both calls just have to
    // return without writing outside.
    eng::fill_circle(fb, {0, 0}, 40, eng::colors::black);
    eng::fill_circle(fb, {8, 8}, std::numeric_limits<float>::quiet_NaN(), eng::colors::white);
}

TEST(framebuffer, drawing_into_a_mismatched_buffer_is_skipped) {
    framebuffer fb;
    fb.width = 100;  // pixels still sized for 640x360
    // The stated width and height now promise far more pixels than exist. Indexing by them would
    // run off the end of these ten, so each drawing call must compare the sizes first.
    fb.pixels.resize(10);
    eng::clear(fb, eng::colors::white);
    eng::fill_rect(fb, {0, 0, 50, 50}, eng::colors::white);
    eng::draw_sprite(fb, quad_sprite(), sprite_draw{{1, 1}, {1, 1}});
    // Opaque black is what the pixels held before the three calls, so any white means one of them
    // drew.
    for (rgba8 p : fb.pixels) EXPECT_EQ(p, (rgba8{0, 0, 0, 255}));
}

// ---- UTF-8 ---------------------------------------------------------------

TEST(utf8, decodes_valid_text_and_replaces_each_bad_byte) {
    struct utf8_case {
        const char* name;
        std::string text;
        std::vector<char32_t> expected;
    };
    // A byte that can't be decoded gives one of these and moves on by one byte. That is why a
    // cut-off three-byte character with two bytes left yields two, not one.
    const char32_t bad = eng::replacement_char;
    // For example c3 a9 carries the bits 00011 and 101001, which join to 0xE9. Literals such as
    // "a\xff" "b" are split because a hex escape would otherwise swallow the b as another digit.
    const std::vector<utf8_case> cases = {
        {"ascii", "Ok!", {U'O', U'k', U'!'}},
        {"two_bytes", "\xc3\xa9", {0xE9}},
        {"three_bytes", "\xe6\x97\xa5\xe6\x9c\xac", {0x65E5, 0x672C}},
        {"four_bytes", "\xf0\x9f\x9a\x80", {0x1F680}},
        {"lone_ff", "a\xff" "b", {U'a', bad, U'b'}},
        {"stray_continuation", "\x80\x80", {bad, bad}},
        {"cut_off", "\xe6\x97", {bad, bad}},
        {"overlong", "\xc0\xaf", {bad, bad}},
        {"surrogate", "\xed\xa0\x80", {bad, bad, bad}},
        {"too_large", "\xf4\x90\x80\x80", {bad, bad, bad, bad}},
    };
    for (const utf8_case& c : cases) {
        std::vector<char32_t> got;
        // The loop has no step of its own: next_utf8 moves pos forward. It must advance by at
        // least one byte on bad input too, or this would never end.
        for (std::size_t pos = 0; pos < c.text.size();) got.push_back(eng::next_utf8(c.text, pos));
        EXPECT_EQ(got, c.expected) << c.name;
        // Counting and decoding must agree, or text would be measured for a different number of
        // characters than it draws.
        EXPECT_EQ(eng::count_utf8(c.text), c.expected.size()) << c.name;
    }
}

TEST(utf8, never_reads_past_the_end) {
    // An exact-size heap buffer, so the sanitizer catches any overrun.
    for (std::string bytes : {"\xe6", "\xf0\x9f\x9a", "ab\xc3"}) {
        // Just the bytes, with no terminating zero. A std::string has one after its text, which
        // could hide a read one byte too far.
        auto buffer = std::make_unique<char[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), buffer.get());
        std::string_view view(buffer.get(), bytes.size());
        std::size_t pos = 0;
        while (pos < view.size()) eng::next_utf8(view, pos);
        // The position must stop exactly at the end, not beyond it, even when the lead byte
        // promises more bytes than are left.
        EXPECT_EQ(pos, view.size());
    }
}

// ---- font ----------------------------------------------------------------

struct font_test : testing::Test {
    // Must stay above font: members are initialised in order of declaration, and loading the font
    // uses this log.
    eng::debug_log log;
    eng::font font = eng::load_game_font(log);
    framebuffer fb;
    void SetUp() override {
        fb.resize(200, 40);
        for (rgba8& p : fb.pixels) p = bg;
    }
    // Returns a copy, so two results can be compared in one expression. The picture also stays in
    // fb, where ink_count() and fb.at() can look at it afterwards.
    framebuffer drawn(std::string_view text) {
        SetUp();
        font.draw(fb, text, {2, 2}, 1, eng::colors::white);
        return fb;
    }
    int ink_count() const {
        int n = 0;
        for (rgba8 p : fb.pixels) n += p != bg;
        return n;
    }
};

TEST_F(font_test, game_font_loads_cleanly_with_every_needed_character) {
    // The loader reports problems to the log, so an empty log means the font was read without
    // complaint.
    EXPECT_EQ(log.total_lines(), 0u);
    const std::string needed =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
        ".,:;!?'\"-+=/\\()[]#%&*<>_@$ ";
    for (char c : needed) EXPECT_TRUE(font.has(static_cast<unsigned char>(c))) << c;
    // Lines set one line height apart must not overlap the glyph cells above them.
    EXPECT_GT(font.line_height(), font.cell_height() - 1);
}

TEST_F(font_test, the_latin_letters_of_names_have_glyphs_of_their_own) {
    // Latin-1 Supplement and Latin Extended-A, every one drawn, none the box.
    const eng::glyph& box = font.find(eng::replacement_char);
    for (char32_t c = 0xA0; c < 0x180; ++c) {
        ASSERT_TRUE(font.has(c)) << std::hex << static_cast<unsigned>(c);
        const eng::glyph& g = font.find(c);
        EXPECT_NE(&g, &box);
        // Ink is stored row by row, so its size divided by the width is the number of rows. The
        // max() avoids dividing by zero for a glyph of no width.
        EXPECT_LE(static_cast<int>(g.ink.size()) / std::max(1, g.width), font.cell_height()) << static_cast<unsigned>(c);
    }
    // A mark makes a letter of its own: no accented letter draws like its base.
    const struct { const char* accented; const char* base; } pairs[] = {
        {"\u00e9", "e"}, {"\u00f1", "n"}, {"\u00fc", "u"}, {"\u00e7", "c"}, {"\u0142", "l"}, {"\u0151", "o"},
        {"\u00c9", "E"}, {"\u00d1", "N"}, {"\u00dc", "U"}, {"\u00c7", "C"}, {"\u0141", "L"}, {"\u0150", "O"},
        {"\u00e8", "\u00e9"}, {"\u0151", "\u00f6"}, {"\u010d", "\u0109"},
    };
    for (const auto& p : pairs) EXPECT_NE(drawn(p.accented).pixels, drawn(p.base).pixels) << p.accented;
    // Outside those blocks the box stays.
    for (char32_t c : {U'\u0391', U'\u0416', U'\u200b', U'\u202e'}) EXPECT_FALSE(font.has(c));
}

TEST_F(font_test, a_line_fitted_to_a_width_keeps_whole_or_ends_in_an_ellipsis) {
    // Two of its letters take two bytes each, so a cut made by bytes could split one in half.
    const std::string name = "\u00c9lodie \u0141ukasz";
    const int whole = font.measure(name, 2);
    // A width exactly equal to the text counts as fitting; no ellipsis is added.
    EXPECT_EQ(font.fit_start(name, 2, static_cast<float>(whole)), name);
    EXPECT_EQ(font.fit_end(name, 2, static_cast<float>(whole)), name);
    // From no room at all up to one pixel too little, the widest case that still forces a cut.
    for (float width : {0.0f, 3.0f, 20.0f, 61.0f, static_cast<float>(whole - 1)}) {
        SCOPED_TRACE(width);
        const std::string start = font.fit_start(name, 2, width), end = font.fit_end(name, 2, width);
        EXPECT_LE(font.measure(start, 2), width);
        EXPECT_LE(font.measure(end, 2), width);
        // When even the dots don't fit, the result may be shorter than three bytes and size() - 3
        // would wrap around, so the shape is checked just where they do fit.
        if (font.measure("...", 2) <= width) {
            EXPECT_EQ(start.substr(start.size() - 3), "...");
            EXPECT_EQ(end.substr(0, 3), "...");
            // rfind with position 0 can match at the very beginning only, so it works as a
            // starts-with test.
            EXPECT_EQ(name.rfind(start.substr(0, start.size() - 3), 0), 0u) << "a start of the name";
            EXPECT_EQ(name.substr(name.size() - (end.size() - 3)), end.substr(3)) << "an end of the name";
        }
    }
    // The longest start that fits: one more character would not.
    const std::string cut = font.fit_start(name, 1, 40);
    std::string longer = cut.substr(0, cut.size() - 3);
    // The kept part is a start of the name, so its length is also the byte offset of the first
    // dropped character. next_utf8 steps over that whole character, however many bytes it takes.
    std::size_t pos = longer.size();
    eng::next_utf8(name, pos);
    EXPECT_GT(font.measure(name.substr(0, pos) + "...", 1), 40);
    // Huge and hostile input stays cheap and bounded.
    const std::string big(100000, 'W');
    EXPECT_LE(font.measure(font.fit_start(big, 3, 200), 3), 200);
    // The text ends at the line break. Everything before it fits, so there is no ellipsis.
    EXPECT_EQ(font.fit_start("two\nlines", 1, 1000), "two");
    EXPECT_EQ(font.fit_start("abc", 1, std::numeric_limits<float>::quiet_NaN()), "");
}

TEST_F(font_test, score_text_measures_five_advances_and_draws) {
    const int advance = font.advance(U'0');
    // An advance is a glyph plus the gap after it. The last glyph has no gap to count, so one
    // spacing comes off the total.
    EXPECT_EQ(font.measure("00000"), 5 * advance - font.spacing());
    // The gaps grow with the scale too, so the whole width is multiplied.
    EXPECT_EQ(font.measure("00000", 3), 3 * (5 * advance - font.spacing()));
    // Digits share one width so a counting score holds still.
    for (char32_t d = U'0'; d <= U'9'; ++d) EXPECT_EQ(font.advance(d), advance);
    font.draw(fb, "00000", {2, 2}, 1, eng::colors::white);
    EXPECT_GT(ink_count(), 5 * 10);
    // Five identical glyphs side by side.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < advance; ++x)
            for (int k = 1; k < 5; ++k) EXPECT_EQ(fb.at(x + 2, y), fb.at(x + 2 + k * advance, y));
}

TEST_F(font_test, scale_makes_blocks_of_ink) {
    font.draw(fb, "I", {0, 0}, 1, eng::colors::white);
    int one = ink_count();
    SetUp();
    font.draw(fb, "I", {0, 0}, 3, eng::colors::white);
    // At scale 3 each ink pixel becomes a 3x3 block, so nine times as many, provided nothing is
    // clipped.
    EXPECT_EQ(ink_count(), 9 * one);
}

TEST_F(font_test, unknown_characters_draw_the_fallback_box) {
    const eng::glyph& box = font.find(eng::replacement_char);
    // Stops here if the box is empty, since comparing pictures without ink would prove nothing.
    ASSERT_GT(box.width, 0);
    framebuffer expected_one = drawn("\xff");
    EXPECT_GT(ink_count(), 0);
    EXPECT_NE(fb.at(2, 2), bg);  // the box's top-left corner
    // The first text is a valid character without a glyph, the second an invalid byte. Both must
    // end in the same picture.
    for (std::string text : {"\xce\xa9", "\x80"}) EXPECT_EQ(drawn(text).pixels, expected_one.pixels) << text;

    struct unknown_case {
        std::string text;
        // Boxes are counted per decoded character: two whole three-byte characters give two, and
        // so do the two bytes of a single cut-off one.
        int boxes;
    };
    for (const unknown_case& c : {unknown_case{"\xce\xa9", 1}, unknown_case{"\xe6\x97\xa5\xe6\x9c\xac", 2},
                                  unknown_case{"\xff", 1}, unknown_case{"\xe6\x97", 2},
                                  unknown_case{"A\xff" "B", 1}}) {
        // Adds up the ASCII characters. Bytes of 128 and above are part of longer or broken
        // characters and are covered by boxes.
        int known = 0;
        for (char ch : c.text)
            if (static_cast<unsigned char>(ch) < 128) known += font.advance(static_cast<unsigned char>(ch));
        EXPECT_EQ(font.measure(c.text), known + c.boxes * font.advance(eng::replacement_char) - font.spacing())
            << c.text;
        drawn(c.text);
        EXPECT_GT(ink_count(), 0);
    }
}

TEST_F(font_test, alignment_places_lines_by_their_anchor) {
    const std::string text = "HUD 00730";
    const int w = font.measure(text);
    auto ink_span = [&](int& lo, int& hi) {
        // Starting from an empty span, with lo past the right edge and hi before the left one,
        // makes a canvas without ink fail the checks below.
        lo = fb.width;
        hi = -1;
        for (int y = 0; y < fb.height; ++y)
            for (int x = 0; x < fb.width; ++x)
                if (fb.at(x, y) != bg) {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
    };
    struct align_case {
        eng::text_align align;
        int expected_lo;
    };
    // The anchor is x = 100. Centring halves the width in whole pixels, so an odd width puts the
    // extra pixel on the right.
    for (align_case c : {align_case{eng::text_align::left, 100}, align_case{eng::text_align::center, 100 - w / 2},
                         align_case{eng::text_align::right, 100 - w}}) {
        SetUp();
        font.draw_aligned(fb, text, {100, 5}, c.align, 1, eng::colors::white);
        int lo, hi;
        ink_span(lo, hi);
        EXPECT_EQ(lo, c.expected_lo);
        // Holds because the ink of the first and last characters, H and 0, reaches the outer edges
        // of the measured width.
        EXPECT_EQ(hi - lo + 1, w);
    }
    EXPECT_EQ(font.line_count("a\nb\nc"), 3);
    // A full line height for each line but the last, which takes just its cell height; then the
    // scale.
    EXPECT_EQ(font.text_height("a\nb", 2), 2 * (font.line_height() + font.cell_height()));
}

TEST_F(font_test, outline_surrounds_the_ink_once) {
    // Half alpha shows up overlaps. An outline stamped once per direction would darken some pixels
    // more than once, and they would match none of the three colours allowed below.
    const color outline{0, 0, 0, 0.5f};
    eng::draw_text_outlined(font, fb, "I", {10, 10}, eng::text_align::left, 1, eng::colors::white, outline);
    const rgba8 ink{255, 255, 255, 255};
    const rgba8 edge{5, 10, 15, 255};  // black at half over bg, blended once
    int inks = 0, edges = 0;
    for (int y = 0; y < fb.height; ++y)
        for (int x = 0; x < fb.width; ++x) {
            rgba8 p = fb.at(x, y);
            if (p == ink) ++inks;
            else if (p == edge) ++edges;
            else EXPECT_EQ(p, bg) << x << "," << y;
        }
    // Two bars of three pixels and a stem of five; outline pixels must not replace any of them.
    EXPECT_EQ(inks, 3 + 5 + 3);  // the I's two bars and its stem
    EXPECT_GT(edges, inks);
    EXPECT_EQ(fb.at(9, 9), edge);      // diagonal corner of the top bar
    EXPECT_EQ(fb.at(8, 10), bg);       // two pixels away

    SetUp();
    eng::draw_text_shadowed(font, fb, ".", {10, 10}, eng::text_align::left, 1, eng::colors::white, outline);
    // The dot sits on the seventh row of the cell, 10 + 6 = 16. Its shadow falls one pixel right
    // and down, and the opposite side stays bare, unlike with an outline.
    EXPECT_EQ(fb.at(10, 16), ink);
    EXPECT_EQ(fb.at(11, 17), edge);
    EXPECT_EQ(fb.at(9, 15), bg);
}

TEST(font, a_broken_font_file_still_draws_boxes) {
    eng::debug_log log;
    // Counting from 1, the text has a bad height, a glyph without a character, a row belonging to
    // no glyph, a two-character name and a row with a foreign letter. Parsing carries on after
    // each.
    eng::font f = eng::font::parse("font height=abc\nglyph\nXX\nglyph AB\nXX\nglyph A\nXZX\nX.X\n",
                                   "broken.txt", log);
    EXPECT_TRUE(log.contains("broken.txt:1: bad font option"));
    EXPECT_TRUE(log.contains("broken.txt:2:"));
    EXPECT_TRUE(log.contains("broken.txt:3: row outside a glyph"));
    EXPECT_TRUE(log.contains("broken.txt:4: glyph header should name one character"));
    EXPECT_TRUE(log.contains("broken.txt:7: glyph rows hold only"));
    EXPECT_TRUE(f.has(U'A'));
    // The bad row is reported, but the glyph keeps its three columns.
    EXPECT_EQ(f.find(U'A').width, 3);
    EXPECT_FALSE(f.has(U'B'));
    EXPECT_EQ(f.find(U'B').width, 5);  // the built-in box
    framebuffer fb;
    f.draw(fb, "B\xff", {0, 0}, 2, eng::colors::white);
    // The position is beyond int range and the scale is huge. Drawing has to cope without an
    // endless loop or a write outside.
    f.draw(fb, "x", {1e30f, -1e30f}, 1000, eng::colors::white);
}

// ---- art preview -----------------------------------------------------------

// With PP_ART_PREVIEW=<dir>, writes <dir>/art_sheet.png: every sprite at 3x
// with its name, in normal colours and as the classic mode's silhouette.
TEST(art_preview, contact_sheet) {
    const char* dir = std::getenv("PP_ART_PREVIEW");
    // An empty value counts as unset, so a normal test run skips this and writes no file.
    if (!dir || !*dir) GTEST_SKIP() << "set PP_ART_PREVIEW=<dir> to write the art sheet";
    eng::debug_log log;
    eng::art_library lib = eng::load_all_art(log);
    eng::font font = eng::load_game_font(log);
    const int scale = 3, pad = 8, sheet_w = 1400;

    // Flow layout, measured first so the sheet is just tall enough.
    struct placed {
        // Points into lib, which is declared before spots and so outlives it.
        const sprite* s;
        int x, y;
    };
    std::vector<placed> spots;
    int x = pad, y = pad, row_h = 0;
    for (const auto& s : lib.sprites) {
        // A cell is as wide as its sprite or its name, whichever is wider, so labels don't run
        // into each other.
        int w = std::max(s->width * scale, font.measure(s->name)) + pad;
        int h = s->height * scale + font.line_height() + pad;
        // Each half of the sheet holds the full set, so rows wrap at 700. A cell wider than that
        // is still placed, at the left edge.
        if (x + w > sheet_w / 2) {
            x = pad;
            y += row_h;
            row_h = 0;
        }
        spots.push_back({s.get(), x, y});
        x += w;
        row_h = std::max(row_h, h);
    }
    // The last row was never added to y, because that happens on wrapping. The extra 60 leaves
    // room for the sample text at the bottom.
    int panel_h = y + row_h + 60;

    framebuffer fb;
    fb.resize(sheet_w, panel_h);
    eng::fill_rect(fb, {0, 0, sheet_w / 2.0f, float(panel_h)}, eng::colors::menu_background);
    eng::fill_rect(fb, {sheet_w / 2.0f, 0, sheet_w / 2.0f, float(panel_h)}, eng::colors::retro_green);
    for (int panel = 0; panel < 2; ++panel) {
        // Multiplying before dividing gives 0 for the first panel and 700 for the second.
        int ox = panel * sheet_w / 2;
        color label = panel ? eng::colors::black : color{0.7f, 0.75f, 0.8f, 1};
        for (const placed& p : spots) {
            sprite_draw d;
            d.scale = {float(scale), float(scale)};
            // Moves from the cell's top-left corner to the pivot, since that is what a position
            // places. pivot.y counts from the bottom, hence 1 - y. For a 10x20 sprite with a
            // central pivot in cell (8, 8) this gives (23, 38) on the left panel.
            d.position = {ox + p.x + p.s->pivot.x * p.s->width * scale,
                          p.y + (1 - p.s->pivot.y) * p.s->height * scale};
            d.solid_tint = panel == 1;
            d.tint = panel ? eng::colors::black : eng::colors::white;
            eng::draw_sprite(fb, *p.s, d);
            font.draw(fb, p.s->name, {float(ox + p.x), float(p.y + p.s->height * scale + 2)}, 1, label);
        }
        eng::draw_text_outlined(font, fb, "SCORE 00730  Fase 1 - ok? [#%&*] @$ <=>", {float(ox + pad), float(panel_h - 40)},
                                eng::text_align::left, 2, panel ? eng::colors::black : eng::colors::white,
                                panel ? eng::colors::retro_green : eng::colors::black);
    }
    std::string path = std::string(dir) + "/art_sheet.png";
    ASSERT_TRUE(eng::write_png(path, fb)) << path;
    // Checked last, so it covers loading both the art and the font.
    EXPECT_EQ(log.total_lines(), 0u);
}

} // namespace
