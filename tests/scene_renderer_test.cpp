// The scene renderer: where world sprites land, their looks and order,
// particles, and the interface drawn over them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/camera.hpp"
#include "platform/particle_system.hpp"
#include "platform/raster/font.hpp"
#include "platform/raster/scene_renderer.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/canvas_group.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/toggle.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"

namespace {

using eng::rgba8;

// All three channels differ and none is 0 or 255, so the background can't be mistaken for a drawn
// colour, for opaque black or for a clear pixel.
constexpr rgba8 bg{10, 20, 30, 255};
constexpr rgba8 red{255, 0, 0, 255};
constexpr rgba8 green{0, 255, 0, 255};
constexpr rgba8 blue{0, 0, 255, 255};
constexpr rgba8 white{255, 255, 255, 255};
constexpr rgba8 none{0, 0, 0, 0};
// The same colour as bg in the float form the camera takes. Dividing by 255 makes the bytes come
// back as exactly 10, 20, 30, which the exact comparisons with bg depend on.
constexpr eng::color bg_color{10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1};

// At the camera's 36 pixels per unit, a sprite of 36 texels per unit draws
// one pixel per texel; its centre pivot lands between four pixels.
std::unique_ptr<eng::sprite> make_sprite(int w, int h, std::vector<rgba8> px, float ppu = 36) {
    auto s = std::make_unique<eng::sprite>();
    s->name = "test";
    s->width = w;
    s->height = h;
    // Texels go row by row from the top left, so {red, green, blue, none} puts red and green above
    // blue and a clear texel. The caller must pass w * h of them; nothing here checks it.
    s->pixels = std::move(px);
    s->pixels_per_unit = ppu;
    return s;
}

// Each test gets its own world, frame and camera. A test adds objects, calls render() and then
// reads fb through px, count_not or changed.
struct scene_render : testing::Test {
    // Must stay above text_font, whose initializer uses w.log; members are initialised in the
    // order they are declared.
    eng::world w;
    eng::framebuffer fb;
    eng::font text_font = eng::load_game_font(w.log);
    // red green / blue clear
    std::unique_ptr<eng::sprite> quad = make_sprite(2, 2, {red, green, blue, none});
    std::unique_ptr<eng::sprite> dot = make_sprite(1, 1, {white});
    eng::scene_object* cam_obj = nullptr;

    void SetUp() override {
        cam_obj = &w.create("Main Camera");
        cam_obj->tag = "MainCamera";
        cam_obj->add<eng::camera>().background = bg_color;
    }
    // The renderer keeps a pointer to the sprite, so the sprite must outlive each render in which
    // the object is active. Unless a name is given, the objects share the name "s".
    eng::sprite_renderer& sprite_at(const eng::sprite& s, eng::vec3 pos, const std::string& name = "s") {
        eng::scene_object& o = w.create(name);
        o.local_position = pos;
        auto& r = o.add<eng::sprite_renderer>();
        r.image = &s;
        return r;
    }
    // Tests call this several times on one frame, so a render has to replace the previous picture
    // completely, background included.
    void render(bool classic = false) { eng::render_scene(w, fb, text_font, classic); }
    rgba8 px(int x, int y) const { return fb.at(x, y); }
    int count_not(rgba8 c) const {
        int n = 0;
        // The comparison adds 1 for each differing pixel and 0 for an equal one. The alpha byte
        // takes part in it too.
        for (rgba8 p : fb.pixels) n += p != c;
        return n;
    }
    // Bounding box of pixels that are not the background, inclusive.
    struct bbox { int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1; };
    bbox changed() const {
        // The box starts inside out, so the first differing pixel sets all four edges. On an
        // untouched frame it stays that way, with x1 and y1 at -1, and a width taken from it would
        // be negative.
        bbox b;
        for (int y = 0; y < fb.height; ++y)
            for (int x = 0; x < fb.width; ++x)
                if (fb.at(x, y) != bg) {
                    b.x0 = std::min(b.x0, x);
                    b.y0 = std::min(b.y0, y);
                    b.x1 = std::max(b.x1, x);
                    b.y1 = std::max(b.y1, y);
                }
        return b;
    }
    // A canvas with one element of the given size, centred on the screen.
    eng::scene_object& ui_element(eng::vec2 size, eng::scene_object* parent = nullptr) {
        // Without a parent, each call makes a canvas of its own. Pass a parent to nest elements or
        // to share one canvas.
        if (!parent) {
            parent = &w.create("Canvas");
            parent->add<eng::canvas>();
        }
        eng::scene_object& e = w.create("element", parent);
        e.add<eng::ui_rect>().size = size;
        return e;
    }
};

// ---- camera and world sprites ------------------------------------------------------

TEST_F(scene_render, the_camera_background_fills_the_frame_and_no_camera_is_black) {
    render();
    EXPECT_EQ(count_not(bg), 0);
    // With its only camera inactive the world has no background colour to use, and the frame is
    // expected to be opaque black rather than clear or left over from the first render.
    cam_obj->set_active(false);
    render();
    EXPECT_EQ(count_not(rgba8{0, 0, 0, 255}), 0);
}

TEST_F(scene_render, a_sprite_lands_on_the_expected_pixels) {
    struct place { eng::vec3 world; int x, y; };  // top-left texel's pixel
    // The 640x360 frame has world (0, 0) at the corner (320, 180), and y points up in the world
    // but down in the frame. For (1, -2) the centre moves to 320 + 36 = 356 and 180 + 72 = 252,
    // and the top-left texel lies one pixel before that, at (355, 251).
    for (place c : {place{{0, 0, 0}, 319, 179}, place{{1, -2, 0}, 355, 251}, place{{-8.5f, 4.5f, 0}, 13, 17}}) {
        SCOPED_TRACE(c.x);
        eng::world fresh;  // one sprite per case
        auto& cam = fresh.create("cam");
        cam.tag = "MainCamera";
        cam.add<eng::camera>().background = bg_color;
        auto& o = fresh.create("s");
        o.local_position = c.world;
        o.add<eng::sprite_renderer>().image = quad.get();
        eng::render_scene(fresh, fb, text_font, false);
        EXPECT_EQ(px(c.x, c.y), red);
        EXPECT_EQ(px(c.x + 1, c.y), green);
        EXPECT_EQ(px(c.x, c.y + 1), blue);
        EXPECT_EQ(px(c.x + 1, c.y + 1), bg);  // clear texel
        // Three opaque texels and nothing else: this also catches stray pixels and leftovers of
        // the case before, since the cases share fb.
        EXPECT_EQ(count_not(bg), 3);
    }
}

TEST_F(scene_render, the_camera_position_moves_the_picture) {
    // Camera and sprite move by the same (1, 1), so their offset is zero and the sprite lands
    // where it would with both at the origin.
    cam_obj->local_position = {1, 1, -10};
    sprite_at(*quad, {1, 1, 0});
    render();
    EXPECT_EQ(px(319, 179), red);
}

TEST_F(scene_render, scale_follows_the_object_and_the_sprites_pixels_per_unit) {
    // The camera shows 36 pixels per unit and the sprite has 18 texels per unit: 36 / 18 = 2
    // pixels per texel.
    auto big = make_sprite(2, 2, {red, green, blue, none}, 18);  // two pixels per texel
    auto& r = sprite_at(*big, {0, 0, 0});
    // Scale multiplies the 2 pixels to 3 across and leaves 2 down. The picture becomes 6 by 4
    // pixels around (320, 180), which is columns 317 to 322 and rows 178 to 181.
    r.object().local_scale = {1.5f, 1, 1};  // three pixels across per texel
    render();
    auto b = changed();
    EXPECT_EQ(b.x0, 317);  // two texels of three pixels around x 320
    EXPECT_EQ(b.x1, 322);
    EXPECT_EQ(b.y0, 178);
    EXPECT_EQ(b.y1, 181);
    EXPECT_EQ(px(317, 178), red);
    EXPECT_EQ(px(322, 178), green);
}

TEST_F(scene_render, negative_scale_and_flips_mirror_and_zero_scale_draws_nothing) {
    struct flip_case { eng::vec3 scale; bool fx, fy; rgba8 top_left; };
    // A mirror across x brings green to the top left, a mirror across y brings blue. In the last
    // case the negative scale and the flip cancel, so red is back in its place.
    for (flip_case c : {flip_case{{-1, 1, 1}, false, false, green}, flip_case{{1, 1, 1}, true, false, green},
                        flip_case{{1, -1, 1}, false, false, blue}, flip_case{{1, 1, 1}, false, true, blue},
                        flip_case{{-1, 1, 1}, true, false, red}}) {
        auto& r = sprite_at(*quad, {0, 0, 0});
        r.object().local_scale = c.scale;
        r.flip_x = c.fx;
        r.flip_y = c.fy;
        render();
        EXPECT_EQ(px(319, 179), c.top_left);
        // The cases share one world, so this sprite has to go before the next one is drawn on the
        // same pixels.
        r.object().set_active(false);
    }
    // One sprite is flat across and the other flat down, so a zero on either axis alone must be
    // enough to draw nothing.
    sprite_at(*quad, {0, 0, 0}).object().local_scale = {0, 1, 1};
    sprite_at(*quad, {0, 0, 0}).object().local_scale = {1, 0, 1};
    render();
    EXPECT_EQ(count_not(bg), 0);
}

TEST_F(scene_render, tint_multiplies_and_fades_and_the_hit_material_flashes_bright) {
    auto& r = sprite_at(*quad, {0, 0, 0});
    r.tint = {1, 0, 0, 1};
    render();
    EXPECT_EQ(px(319, 179), red);
    // Multiplying channel by channel gives 0, 255, 0 times 1, 0, 0, which is black. It stays
    // opaque, so the background doesn't show through.
    EXPECT_EQ(px(320, 179), (rgba8{0, 0, 0, 255}));  // green * red tint

    r.tint = {1, 1, 1, 0.5f};
    render();
    // Each channel is half sprite and half background: (255 + 10) / 2 = 132.5, rounded to 133,
    // then (0 + 20) / 2 = 10 and (0 + 30) / 2 = 15. The frame itself stays opaque.
    EXPECT_EQ(px(319, 179), (rgba8{133, 10, 15, 255}));  // half red over the background

    // A blue tint would multiply the red texel to black, so a bright reddish result shows that the
    // hit material takes its colour from the picture.
    r.tint = {0, 0, 1, 1};
    r.mat = eng::material::hit;
    render();
    EXPECT_EQ(px(319, 179), (rgba8{255, 170, 170, 255})) << "its own red made bright, not the tint";
    EXPECT_EQ(px(320, 180), bg);  // the clear texel stays clear
}

TEST_F(scene_render, solid_draws_a_silhouette_in_the_tint) {
    auto& r = sprite_at(*quad, {0, 0, 0});
    // The picture gives only the shape: its three opaque texels take the tint whatever their own
    // colour, and the clear one still lets the background through.
    r.solid = true;
    r.tint = eng::colors::black;
    render();
    for (auto [x, y] : {std::pair{319, 179}, {320, 179}, {319, 180}}) EXPECT_EQ(px(x, y), (rgba8{0, 0, 0, 255}));
    EXPECT_EQ(px(320, 180), bg);
}

TEST_F(scene_render, sorting_order_wins_over_creation_order) {
    auto solid = [](rgba8 c) { return make_sprite(1, 1, {c}); };
    // Kept in locals to the end of the test because the renderers point at them across both
    // renders.
    auto a = solid(red), b = solid(blue), c = solid(green);
    // Pixel (320, 180) is where a one-texel sprite at (0.5/36, -0.5/36) lands.
    eng::vec3 at{0.5f / 36, -0.5f / 36, 0};
    sprite_at(*a, at).sorting_order = 2;  // first made, drawn last
    sprite_at(*b, at).sorting_order = 1;
    sprite_at(*c, at).sorting_order = 1;  // same order as b, made later: over b
    render();
    EXPECT_EQ(px(320, 180), red);
    // All three objects are called "s"; the test relies on find returning the first one made, the
    // red one. Its order drops from 2 to 0, below the others, and green then wins over blue
    // because it was made later.
    w.find("s")->get<eng::sprite_renderer>()->sorting_order = 0;
    render();
    EXPECT_EQ(px(320, 180), green);
}

TEST_F(scene_render, inactive_objects_and_disabled_renderers_draw_nothing) {
    // Here the object is active and just its renderer is off.
    sprite_at(*quad, {0, 0, 0}).set_enabled(false);
    eng::scene_object& parent = w.create("parent");
    parent.set_active(false);
    // This object and its renderer are both on. It must vanish because its parent is inactive, so
    // activity has to be looked up through the tree.
    sprite_at(*quad, {0, 0, 0}).object().set_parent(&parent);
    render();
    EXPECT_EQ(count_not(bg), 0);
}

TEST_F(scene_render, tiled_sprites_repeat_and_scroll_with_the_texture_offset) {
    auto stripe = make_sprite(2, 1, {red, blue});
    auto& r = sprite_at(*stripe, {0, 0, 0});
    // The region is given in world units: 6 / 36 of a unit is 6 pixels, centred on x 320, so it
    // covers columns 317 to 322.
    r.tile_size = {6.0f / 36, 1.0f / 36};  // six texels wide, one tall
    render();
    // The centre of row 179 lies at 179.5, exactly on the upper edge, and counts as inside. The
    // centre of row 180 lies at 180.5, on the lower edge, and counts as outside, so one row is
    // drawn and not two.
    int y = 179;  // the region's one row spans 179.5 .. 180.5; pixel centres decide
    EXPECT_EQ(px(317, 180), bg);
    std::vector<rgba8> row;
    for (int x = 317; x < 323; ++x) row.push_back(px(x, y));
    EXPECT_EQ(row, (std::vector<rgba8>{red, blue, red, blue, red, blue}));
    EXPECT_EQ(px(316, y), bg);
    EXPECT_EQ(px(323, y), bg);

    // The offset is a fraction of the picture, not of the region: 0.5 of two texels is one texel.
    // Column 317 now reads the second texel, blue.
    r.texture_offset = {0.5f, 0};  // half the picture: one texel to the left
    render();
    row.clear();
    for (int x = 317; x < 323; ++x) row.push_back(px(x, y));
    EXPECT_EQ(row, (std::vector<rgba8>{blue, red, blue, red, blue, red}));
}

TEST_F(scene_render, a_scaled_up_tiled_region_repeats_every_row_of_the_picture) {
    // With a clear texel and without (opaque rows are copied on down).
    for (rgba8 last : {none, white}) {
        SCOPED_TRACE(last == none ? "clear texel" : "opaque");
        auto big = make_sprite(2, 2, {red, green, blue, last}, 18);  // two pixels per texel
        auto& r = sprite_at(*big, {0, 0, 0});
        // 4 / 18 of a unit times 36 is 8 pixels, so the region covers columns 316 to 323 and rows
        // 176 to 183.
        r.tile_size = {4.0f / 18, 4.0f / 18};  // 4x4 texels: the picture twice each way
        render();
        rgba8 l = last == none ? bg : last;
        const rgba8 top[8] = {red, red, green, green, red, red, green, green};
        const rgba8 bottom[8] = {blue, blue, l, l, blue, blue, l, l};
        for (int y = 176; y < 184; ++y) {
            SCOPED_TRACE(y);
            // Dividing by 2 turns an output row into a texel row, and the remainder picks the row
            // of the picture. For y 179 that is 3 / 2 = 1, the bottom row; for y 180 it is 4 / 2 =
            // 2, which wraps to the top row.
            const rgba8* want = ((y - 176) / 2) % 2 == 0 ? top : bottom;
            for (int x = 316; x < 324; ++x) EXPECT_EQ(px(x, y), want[x - 316]);
        }
        // The region has 8 x 8 = 64 pixels. A clear texel takes a quarter of them, 16, and leaves
        // 48.
        EXPECT_EQ(count_not(bg), last == none ? 48 : 64);
        // The sprite dies at the end of this pass while its renderer stays in the world and still
        // points at it, so the object must be off before the next render.
        r.object().set_active(false);
    }
}

TEST_F(scene_render, particles_draw_at_their_positions_by_sorting_order_with_the_sprites) {
    auto& o = w.create("sparks");
    o.local_position = {2, 0, 0};
    auto& ps = o.add<eng::particle_system>();
    // A burst of one, no steady rate and no speed leave a single particle resting on the emitter,
    // so its pixels can be worked out.
    ps.def.burst = 1;
    ps.def.rate = 0;
    ps.def.speed_min = ps.def.speed_max = 0;
    ps.def.lifetime = 10;
    ps.def.size_start = ps.def.size_end = 2.0f / 36;  // two pixels
    ps.def.start_color = ps.def.end_color = {0, 1, 0, 1};
    // Particles appear only when the system is simulated. The step is tiny beside the lifetime of
    // 10, so the particle is still alive when it is drawn.
    ps.simulate(0.01f, w.random_fx);
    ASSERT_EQ(ps.particles().size(), 1u);
    auto under = make_sprite(1, 1, {red});
    // The half-pixel shift puts the one-texel sprite exactly on pixel (392, 180), one of the four
    // the particle covers. Whichever has the higher order decides that pixel's colour.
    auto& sprite = sprite_at(*under, {2 + 0.5f / 36, -0.5f / 36, 0});
    sprite.sorting_order = 100;
    ps.sorting_order = 101;
    render();
    // (2, 0) is pixel corner (392, 180): a two-pixel square around it.
    for (auto [x, y] : {std::pair{391, 179}, {392, 179}, {391, 180}, {392, 180}}) EXPECT_EQ(px(x, y), green);
    // Four and not five: the red sprite lies wholly under the particle square.
    EXPECT_EQ(count_not(bg), 4);
    // A star-field layer behind the sprite stays behind it.
    ps.sorting_order = 99;
    render();
    EXPECT_EQ(px(392, 180), red);
}

// ---- interface ---------------------------------------------------------------------

TEST_F(scene_render, an_image_fills_its_box_in_canvas_units_with_y_up) {
    eng::scene_object& e = ui_element({100, 30});
    auto& rect = *e.get<eng::ui_rect>();
    // With anchor and pivot both at zero, the position runs from the canvas's bottom-left corner
    // to the element's own bottom-left corner.
    rect.anchor = {0, 0};
    rect.pivot = {0, 0};
    e.local_position = {10, 20, 0};  // bottom-left at canvas (10, 20)
    e.add<eng::ui_image>().tint = {0, 0, 1, 1};
    render();
    auto b = changed();
    EXPECT_EQ(b.x0, 10);
    EXPECT_EQ(b.x1, 109);
    // Canvas y counts up and frame rows count down. The box spans 20 to 50 from below, so its
    // lowest row is 360 - 20 - 1 = 339 and its highest is 360 - 50 = 310.
    EXPECT_EQ(b.y1, 360 - 20 - 1);
    EXPECT_EQ(b.y0, 360 - 50);
    EXPECT_EQ(px(50, 325), blue);
}

TEST_F(scene_render, a_picture_keeps_its_aspect_centred_in_the_box) {
    eng::scene_object& e = ui_element({40, 20});
    // Two texels must fit a height of 20, which gives 10 pixels per texel and a 20x20 picture. The
    // 10 units left over on each side stay empty.
    e.add<eng::ui_image>().image = quad.get();  // square picture in a wide box
    render();
    auto b = changed();
    // 20x20 centred on (320, 180): columns 310..329, rows 170..189.
    EXPECT_EQ(b.x0, 310);
    EXPECT_EQ(b.x1, 329);
    EXPECT_EQ(b.y0, 170);
    EXPECT_EQ(b.y1, 189);
    EXPECT_EQ(px(312, 172), red);
    EXPECT_EQ(px(327, 172), green);
    EXPECT_EQ(px(312, 187), blue);
}

TEST_F(scene_render, a_score_text_is_drawn_centred_in_its_box) {
    eng::scene_object& e = ui_element({120, 30});
    auto& t = e.add<eng::ui_text>();
    t.text = "00000";
    t.scale = 2;
    // A shadow would add pixels beside the glyphs, and the box from changed() would no longer
    // match the measured width.
    t.shadow = false;
    t.tint = {1, 1, 0, 1};
    render();
    auto b = changed();
    // The width must be measured at the same scale as the text is drawn, here 2.
    int wdt = text_font.measure("00000", 2);
    EXPECT_GT(wdt, 0);
    EXPECT_EQ(b.x1 - b.x0 + 1, wdt);
    // The + 1 turns the inclusive last column into the right edge, so this is the true middle. An
    // odd width can't be centred exactly, hence the tolerance of one pixel.
    EXPECT_NEAR((b.x0 + b.x1 + 1) / 2.0, 320, 1);
    // The box is 30 high around row 180, so the ink has to stay within rows 165 to 194.
    EXPECT_GE(b.y0, 165);
    EXPECT_LE(b.y1, 194);
    EXPECT_EQ(fb.at(b.x0, (b.y0 + b.y1) / 2), (rgba8{255, 255, 0, 255}));  // the zero's left stroke
}

TEST_F(scene_render, text_alignment_places_the_line_at_the_box_edges) {
    struct align_case { eng::text_align a; int left; };
    int wdt = text_font.measure("00000");
    // The box is 120 wide around x 320 and runs from 260 to 380. Left-aligned ink starts at 260,
    // and right-aligned ink starts one text width before 380.
    for (align_case c : {align_case{eng::text_align::left, 260}, align_case{eng::text_align::right, 380 - wdt}}) {
        // This world has no camera, so the background is opaque black, and that is what the search
        // below compares with.
        eng::world fresh;
        auto& canvas = fresh.create("Canvas");
        canvas.add<eng::canvas>();
        auto& e = fresh.create("t", &canvas);
        e.add<eng::ui_rect>().size = {120, 30};
        auto& t = e.add<eng::ui_text>();
        t.text = "00000";
        t.shadow = false;
        t.align = c.a;
        eng::render_scene(fresh, fb, text_font, false);
        int first = -1;
        // Columns are searched from the left. The break leaves only the inner loop; the outer one
        // stops because first is no longer negative. If no ink is found, first stays -1 and the
        // check fails.
        for (int x = 0; x < fb.width && first < 0; ++x)
            for (int y = 160; y < 200; ++y)
                if (fb.at(x, y) != rgba8{0, 0, 0, 255}) { first = x; break; }
        EXPECT_EQ(first, c.left);
    }
}

TEST_F(scene_render, rich_text_colours_its_tagged_words) {
    eng::scene_object& e = ui_element({120, 30});
    auto& t = e.add<eng::ui_text>();
    t.text = "<color=#ff0000>0</color>0";
    t.rich = true;
    t.shadow = false;
    render();
    auto b = changed();
    // Halfway down a zero the ink is its two upright strokes, so the outermost columns are sure to
    // hold text colour there.
    int mid_y = (b.y0 + b.y1) / 2;
    EXPECT_EQ(fb.at(b.x0, mid_y), red);
    EXPECT_EQ(fb.at(b.x1, mid_y), white);
    // Tags are not drawn: the ink is as wide as two digits.
    EXPECT_EQ(b.x1 - b.x0 + 1, text_font.measure("00"));
}

TEST_F(scene_render, an_outline_rings_a_texts_glyphs_and_an_images_box) {
    eng::scene_object& label = ui_element({120, 30});
    auto& t = label.add<eng::ui_text>();
    t.text = "0";
    t.shadow = false;
    label.add<eng::outline>().tint = {1, 0, 0, 1};
    render();
    auto b = changed();
    // The ring adds one pixel on the left and one on the right, hence + 2.
    EXPECT_EQ(b.x1 - b.x0 + 1, text_font.measure("0") + 2);  // one pixel all round
    int reds = 0, whites = 0;
    for (rgba8 p : fb.pixels) reds += p == red, whites += p == white;
    EXPECT_GT(whites, 0);
    // The ring around a single thin digit has more pixels than the digit itself.
    EXPECT_GT(reds, whites);

    // The label has to be hidden, or its ink would count towards the box measured for the image.
    label.set_active(false);
    eng::scene_object& image = ui_element({10, 10});
    image.add<eng::ui_image>().tint = {0, 0, 1, 1};
    image.add<eng::outline>().thickness = 2;
    render();
    b = changed();
    EXPECT_EQ(b.x0, 313);  // the 10-pixel box at 315..324, ringed by 2
    EXPECT_EQ(b.x1, 326);
    EXPECT_EQ(px(313, 180), white);
    EXPECT_EQ(px(316, 180), blue);
}

TEST_F(scene_render, a_canvas_group_at_alpha_zero_hides_everything_below_it) {
    auto& canvas = w.create("Canvas");
    canvas.add<eng::canvas>();
    auto& panel = ui_element({200, 100}, &canvas);
    auto& group = panel.add<eng::canvas_group>();
    // The panel's own image and the label nested under it must both disappear, so the group's
    // alpha acts on its own object as well as on its children.
    group.alpha = 0;
    panel.add<eng::ui_image>();
    auto& label = ui_element({100, 30}, &panel);
    label.add<eng::ui_text>().text = "00000";
    render();
    EXPECT_EQ(count_not(bg), 0);

    group.alpha = 0.5f;  // half: the white panel blends over the background
    render();
    // This point is inside the 200x100 panel but above the label's box, so only white and
    // background mix: (255 + 10) / 2 rounds to 133, (255 + 20) / 2 to 138 and (255 + 30) / 2 to
    // 143.
    EXPECT_EQ(px(320, 140), (rgba8{133, 138, 143, 255}));
}

TEST_F(scene_render, interface_draws_over_the_world) {
    // A high sorting order counts among world objects only and can't lift a sprite over the
    // interface.
    sprite_at(*quad, {0, 0, 0}).sorting_order = 1000;
    ui_element({10, 10}).add<eng::ui_image>().tint = {0, 1, 0, 1};
    render();
    EXPECT_EQ(px(319, 179), green);
}

TEST_F(scene_render, a_pressed_button_is_drawn_darker) {
    eng::scene_object& e = ui_element({20, 20});
    e.add<eng::ui_image>();
    auto& b = e.add<eng::button>();
    render();
    EXPECT_EQ(px(320, 180), white);
    b.pressed = true;
    render();
    rgba8 p = px(320, 180);
    EXPECT_LT(p.r, 200);
    // Equal channels mean that the white image turned grey rather than taking on a hue.
    EXPECT_EQ(p.r, p.g);
}

TEST_F(scene_render, a_toggle_shows_its_check_only_when_on) {
    eng::scene_object& e = ui_element({24, 24});
    auto& tg = e.add<eng::toggle>();
    render();
    int off = count_not(bg);
    EXPECT_GT(off, 0);  // the box
    tg.is_on = true;
    render();
    // A copy is needed because the next render overwrites fb.
    eng::framebuffer on = fb;
    tg.is_on = false;
    render();
    int differing = 0;
    for (std::size_t i = 0; i < fb.pixels.size(); ++i) differing += fb.pixels[i] != on.pixels[i];
    EXPECT_GT(differing, 10);
}

TEST_F(scene_render, a_focused_text_field_blinks_its_caret_on_real_time) {
    eng::scene_object& e = ui_element({120, 24});
    auto& in = e.add<eng::input_field>();
    in.text = "ABC";
    in.focused = true;
    auto frame_at = [&](double t) {
        // The caret follows the unscaled clock, so setting that field alone picks the blink phase.
        // The lambda returns a copy of the frame, which lets several moments be compared.
        w.time.unscaled_time = t;
        render();
        return fb;
    };
    eng::framebuffer shown = frame_at(0.25), hidden = frame_at(0.75);
    int differing = 0;
    for (std::size_t i = 0; i < shown.pixels.size(); ++i) differing += shown.pixels[i] != hidden.pixels[i];
    EXPECT_GT(differing, 0);
    in.focused = false;
    // The time is the one at which the caret was visible, so a difference from that frame comes
    // from losing the focus and not from the blink.
    eng::framebuffer unfocused = frame_at(0.25);
    EXPECT_NE(unfocused.pixels, shown.pixels);
}

TEST_F(scene_render, an_empty_field_shows_its_placeholder_dimmed) {
    eng::scene_object& e = ui_element({120, 24});
    auto& in = e.add<eng::input_field>();
    in.placeholder = "NOME";
    render();
    eng::framebuffer with_placeholder = fb;
    // The field's text is empty in both renders, so whatever differs between the two frames was
    // drawn for the placeholder.
    in.placeholder.clear();
    render();
    EXPECT_NE(with_placeholder.pixels, fb.pixels);
}

} // namespace
