// The bosses as a player sees them: every boss with its shots in flight, in
// normal colours and in the classic mode, and the big explosion. With
// PP_BOSS_SHOTS=<dir> the frames are also written there as PNG files.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "app/png_writer.hpp"
#include "boss_test_world.hpp"
#include "game/core/run_state.hpp"
#include "platform/assets_loader.hpp"
#include "platform/raster/pixel_art.hpp"
#include "platform/raster/scene_renderer.hpp"
#include "test_world.hpp"

namespace {

// Each level's background in normal colours (the director's table).
constexpr eng::color backgrounds[boss_count] = {
    {0.09019608f, 0.09803922f, 0.1058824f, 1}, {0.03921569f, 0.2941177f, 0.3019608f, 1},
    {0.1568628f, 0.1372549f, 0.482353f, 1},    {0.3411765f, 0.07843138f, 0.1803922f, 1},
    {0.254902f, 0.1843137f, 0.1843137f, 1},    {0.09019608f, 0.09803922f, 0.1058824f, 1},
    {0.03921569f, 0.2941177f, 0.3019608f, 1},  {0.03921569f, 0.2941177f, 0.3019608f, 1},
};
// Spawn scale of each boss, indexed by level - 1. The art test relies on the same values to work
// out each sprite's pixels per unit.
constexpr float scales[boss_count] = {3, 2.5f, 2, 2, 2, 2, 2, 2};

// A box in framebuffer pixels. x1 and y1 lie just outside it, so a box whose ends meet is empty
// and counts 0.
struct pixel_box {
    int x0, y0, x1, y1;
};

class boss_pictures : public boss_test::boss_world {
protected:
    std::unique_ptr<eng::font> f;
    // Holds the last picture rendered. All pixel counts read it, so shoot has to run before them.
    eng::framebuffer fb;

    void SetUp() override {
        // The art only: pictures need no sound.
        test::add_art(w);
        boss_world::SetUp();
        f = eng::load_font(w.log);
    }

    // level counts from 1. The scene is rendered on every call, since the tests need the pixels;
    // only the PNG depends on the environment variable being set and not empty.
    void shoot(int level, bool classic, const std::string& file) {
        w.main_camera()->background = classic ? eng::colors::retro_green : backgrounds[level - 1];
        eng::render_scene(w, fb, *f, classic);
        const char* dir = std::getenv("PP_BOSS_SHOTS");
        if (dir && *dir) eng::write_png(std::string(dir) + "/" + file + ".png", fb);
    }

    // The screen box of the boss's body picture.
    pixel_box body_box() const {
        eng::aabb b = boss_obj->get<eng::sprite_renderer>()->bounds();
        eng::camera* cam = w.main_camera();
        // World y grows upwards and screen y downwards, so the top left corner on screen comes
        // from the smallest x and the largest y. The results are clamped to the picture, which
        // keeps count from reading outside it.
        eng::vec2 lo = cam->world_to_screen({b.min.x, b.max.y, 0});
        eng::vec2 hi = cam->world_to_screen({b.max.x, b.min.y, 0});
        return {std::max(0, int(lo.x)), std::max(0, int(lo.y)), std::min(fb.width, int(hi.x)),
                std::min(fb.height, int(hi.y))};
    }
    int count(pixel_box r, const std::function<bool(eng::rgba8)>& pass) const {
        int n = 0;
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) n += pass(fb.at(x, y)) ? 1 : 0;
        return n;
    }
    static bool black(eng::rgba8 p) { return p.r < 8 && p.g < 8 && p.b < 8; }
    // An exact match, so only pixels showing the plain background green count, not blends with
    // black.
    static bool green(eng::rgba8 p) { return p.r == 125 && p.g == 183 && p.b == 142; }
    // Red or blue well above green: a colour the classic mode never shows.
    static bool chromatic(eng::rgba8 p) { return p.r > p.g + 12 || p.b > p.g + 12; }
    static bool lit(eng::rgba8 p) { return p.r + p.g + p.b > 300; }

    // A boss settled at its place with a volley in flight.
    boss_frame& settle(int level) {
        auto id = static_cast<boss_id>(level - 1);
        // x 4.6 is already inside the arrival band, so the boss stops at once and a few frames are
        // enough to settle it.
        boss_frame& b = spawn(id, {4.6f, 0, 0}, scales[level - 1]);
        frames(3);
        // The volley clock is set 0.1 s short of the interval. Of the 0.4 s that follow, the shots
        // therefore fly for about 0.3 s, long enough to be clear of the body on the left.
        b.tempotiro = boss_row(id).interval - 0.1f;
        seconds(0.4f);
        return b;
    }
};

TEST_F(boss_pictures, every_boss_art_is_loaded_with_its_classic_look_flames_and_shots) {
    for (int n = 1; n <= boss_count; ++n) {
        std::string base = "boss/boss" + std::to_string(n);
        SCOPED_TRACE(base);
        const eng::sprite* body = w.res.sprite_at(base);
        const eng::sprite* classic = w.res.sprite_at(base + "b");
        ASSERT_NE(body, nullptr);
        ASSERT_NE(classic, nullptr);
        // The two looks replace each other during play, so they must have the same size or the
        // body would jump when the mode changes.
        EXPECT_EQ(body->width, classic->width);
        EXPECT_EQ(body->height, classic->height);
        // Twice a texel at its level's scale, whatever the size.
        EXPECT_FLOAT_EQ(body->pixels_per_unit, 18 * scales[n - 1]);
        // With 18 * scale pixels to a unit the scale cancels out, and a texel is 1/18 unit for
        // every boss. 3.4 units thus ask for a body at least 62 texels wide.
        EXPECT_GE(body->world_size().x * scales[n - 1], 3.4f) << "larger than any enemy";
        const eng::sprite_set* flames = w.res.sprite_set_at(base + "_chamas");
        ASSERT_NE(flames, nullptr);
        EXPECT_EQ(flames->sprites.size(), 2u);
        for (int i = 0; i < boss_count; ++i)
            if (i != n - 1) {
                const eng::sprite* other = w.res.sprite_at("boss/boss" + std::to_string(i + 1));
                // Two bosses count as the same picture only if width, height and every pixel
                // agree, so a copied file is caught here.
                EXPECT_FALSE(other && other->width == body->width && other->height == body->height &&
                             other->pixels == body->pixels);
            }
    }
    const eng::sprite_set* blast = w.res.sprite_set_at("boss/explosao");
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(blast->sprites.size(), 6u);
    EXPECT_FALSE(w.log.contains("boss_")) << "the boss art parses cleanly";
}

TEST_F(boss_pictures, each_boss_in_its_own_colours_and_as_a_black_silhouette_with_open_details) {
    for (int level = 1; level <= boss_count; ++level) {
        SCOPED_TRACE(level);
        // The previous round ends in the classic mode, so the flag is reset before the next boss
        // is set up.
        run_of(w).ship.visual_retro = false;
        settle(level);
        shoot(level, false, "boss" + std::to_string(level) + "_normal");
        // The box is measured once and used for both pictures. Only one frame passes between them,
        // in which the boss drifts by a few hundredths of a unit.
        pixel_box box = body_box();
        int area = (box.x1 - box.x0) * (box.y1 - box.y0);
        EXPECT_GT(count(box, chromatic), area / 5) << "coloured";
        EXPECT_GT(count(box, lit), area / 20) << "with light parts";
        // The strip from the left edge of the picture to the boss, over its full height, so light
        // parts of the body are not counted as shots.
        EXPECT_GT(count({0, 0, box.x0, fb.height}, lit), 10) << "shots on their way to the left";

        run_of(w).ship.visual_retro = true;
        frames(1);
        shoot(level, true, "boss" + std::to_string(level) + "_classic");
        EXPECT_EQ(count({0, 0, fb.width, fb.height}, chromatic), 0) << "nothing of its colours left";
        EXPECT_GT(count(box, black), area / 4) << "a black silhouette";
        // Pale details stay open inside the silhouette: green with black on
        // all four sides along its row and column.
        auto enclosed = [&](int x, int y) {
            // Each flag tells whether some black pixel lies on that side within the box. A green
            // pixel in the open background beside the body lacks at least one of them and is not
            // counted.
            bool l = false, r = false, u = false, d = false;
            for (int i = box.x0; i < x; ++i) l |= black(fb.at(i, y));
            for (int i = x + 1; i < box.x1; ++i) r |= black(fb.at(i, y));
            for (int j = box.y0; j < y; ++j) u |= black(fb.at(x, j));
            for (int j = y + 1; j < box.y1; ++j) d |= black(fb.at(x, j));
            return l && r && u && d;
        };
        int open = 0;
        for (int y = box.y0; y < box.y1; ++y)
            for (int x = box.x0; x < box.x1; ++x)
                if (green(fb.at(x, y)) && enclosed(x, y)) ++open;
        EXPECT_GT(open, 40);
        EXPECT_GT(count({0, 0, box.x0, fb.height}, black), 10) << "black shots";
        w.destroy(*boss_obj.get());
        // Shots outlive their boss, so they are removed too; otherwise they could pass for those
        // of the next level in the strip on the left.
        w.for_each_object([&](eng::scene_object& o) {
            if (o.tag == "tiroinimigo") w.destroy(o);
        });
        frames(1);
    }
}

TEST_F(boss_pictures, the_big_explosion_fills_the_place_of_the_boss) {
    for (bool classic : {false, true}) {
        SCOPED_TRACE(classic);
        run_of(w).ship.visual_retro = classic;
        boss_frame& b = settle(7);
        // The box has to be taken before the death, which hides the boss's picture. The explosion
        // is then looked for in the place the body filled.
        pixel_box box = body_box();
        b.vida = 0;
        seconds(0.4f);
        shoot(7, classic, classic ? "explosao_classic" : "explosao_normal");
        auto warm = [](eng::rgba8 p) { return p.r > 200 && p.g > 80 && p.b < 120; };
        if (classic) {
            EXPECT_EQ(count(box, chromatic), 0);
            EXPECT_GT(count(box, black), 800);
        } else {
            EXPECT_GT(count(box, warm), 1500) << "a fireball the size of the boss";
        }
        // Together with the 0.4 s above this passes the 3 s removal delay, so the second round
        // starts without the old boss.
        seconds(3);
    }
}

} // namespace
