// One whole frame of drawing: a scrolling background, 300 sprites, 20
// particle systems and a HUD-like canvas. The aim is well under 2 ms.
#include <benchmark/benchmark.h>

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
#include "platform/ui/outline.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"

namespace {

// A 16x16 ship-like picture with a transparent border, as the game's art has.
std::unique_ptr<eng::sprite> ship_sprite(std::uint8_t hue) {
    auto s = std::make_unique<eng::sprite>();
    s->name = "ship" + std::to_string(hue);
    s->width = s->height = 16;
    // Pixels outside the circle below keep the value that resize gives them.
    s->pixels.resize(256);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            int dx = x - 8, dy = y - 8;
            // Keeps a disc around (8, 8): an offset of (6, 1) gives 37 and is filled, while (6, 2)
            // gives 40 and is not.
            if (dx * dx + dy * dy < 40)
                s->pixels[static_cast<std::size_t>(y * 16 + x)] = {hue, static_cast<std::uint8_t>(x * 16), 200, 255};
        }
    return s;
}

// An opaque scenery strip, as the game's backgrounds are.
std::unique_ptr<eng::sprite> scenery_sprite() {
    auto s = std::make_unique<eng::sprite>();
    s->name = "fundo";
    s->width = 64;
    s->height = 36;
    s->pixels_per_unit = 4;
    // Red cycles every 7 pixels and blue every 13, so the pattern repeats only after 91 pixels and
    // doesn't line up with the 64-pixel rows.
    for (int i = 0; i < s->width * s->height; ++i)
        s->pixels.push_back({static_cast<std::uint8_t>(20 + i % 7), 24, static_cast<std::uint8_t>(40 + i % 13), 255});
    return s;
}

// A scene built once and then only drawn. The renderers in w hold plain pointers to the sprites in
// art, so the sprites have to stay alive for as long as the scene is drawn.
struct bench_scene {
    eng::world w;
    // Members are initialised in the order they are declared, so w must stay above this line,
    // which uses its log.
    eng::font text_font = eng::load_game_font(w.log);
    // Held by unique_ptr so that a sprite keeps its address when the vector grows; the renderers
    // depend on that.
    std::vector<std::unique_ptr<eng::sprite>> art;

    bench_scene() {
        auto& cam = w.create("Main Camera");
        cam.tag = "MainCamera";
        cam.add<eng::camera>().background = eng::colors::menu_background;

        // The order matters, because the rest of the scene picks sprites by index: 0 and 1 are the
        // ships and 2 is the scenery.
        art.push_back(ship_sprite(40));
        art.push_back(ship_sprite(200));
        art.push_back(scenery_sprite());
        auto& back = w.create("fundo");
        auto& bg = back.add<eng::sprite_renderer>();
        bg.image = art[2].get();
        bg.tile_size = {18, 10};
        bg.texture_offset = {0.3f, 0.1f};
        // Well below the orders 0 to 2 that the ships get, which keeps the background apart from
        // them in the sorting.
        bg.sorting_order = -10;

        for (int i = 0; i < 300; ++i) {
            auto& o = w.create("inimigo");
            // A grid of 30 columns and 10 rows, with x from -9 to 8.4 and y from -5 to 4. Ship 65
            // is in column 5 of row 2, at (-6, -3).
            o.local_position = {-9 + static_cast<float>(i % 30) * 0.6f, -5 + static_cast<float>(i / 30) * 1.0f, 0};
            auto& r = o.add<eng::sprite_renderer>();
            r.image = art[static_cast<std::size_t>(i % 2)].get();
            r.sorting_order = i % 3;
            // Mixes the drawing paths: 43 ships get the hit material, 60 are rotated and 9 of them
            // are both.
            if (i % 7 == 0) r.mat = eng::material::hit;
            if (i % 5 == 0) o.local_rotation.z = 30;
        }
        for (int i = 0; i < 20; ++i) {
            auto& o = w.create("explosaoparticles");
            o.local_position = {-8 + static_cast<float>(i) * 0.8f, 0, 0};
            auto& ps = o.add<eng::particle_system>();
            ps.def.burst = 40;
            ps.def.lifetime = 2;
            ps.def.size_start = 0.15f;
            ps.def.size_end = 0.02f;
            ps.def.start_color = {1, 0.7f, 0.2f, 1};
            // The benchmark never runs a world frame, so the particles have to be advanced here.
            // 0.3 is early in their lifetime of 2.
            ps.simulate(0.3f, w.random_fx);
        }
        // Comes after the sprites are in art, since the HUD takes its pictures from there.
        build_hud();
    }

    // Makes a HUD object under the given parent and returns it, so the caller can add its
    // components or use it as the parent of another element.
    eng::scene_object& element(eng::scene_object& parent, eng::vec2 anchor, eng::vec2 pos, eng::vec2 size) {
        auto& o = w.create("hud", &parent);
        auto& r = o.add<eng::ui_rect>();
        r.anchor = anchor;
        r.size = size;
        o.local_position = {pos.x, pos.y, 0};
        return o;
    }

    void build_hud() {
        auto& canvas = w.create("Canvas");
        canvas.add<eng::canvas>();
        auto& score = element(canvas, {0.5f, 1}, {0, -16}, {140, 24}).add<eng::ui_text>();
        score.text = "01230";
        score.scale = 2;
        // Three icons at x = 20, 42 and 64, sharing one sprite.
        for (int i = 0; i < 3; ++i)
            element(canvas, {0, 1}, {20 + 22.0f * static_cast<float>(i), -16}, {18, 18}).add<eng::ui_image>().image =
                art[1].get();
        auto& pause = element(canvas, {1, 1}, {-20, -20}, {28, 28});
        // No image is assigned here, only a translucent tint.
        pause.add<eng::ui_image>().tint = {1, 1, 1, 0.6f};
        pause.add<eng::button>();
        auto& special = element(canvas, {1, 0}, {-40, 40}, {56, 56});
        special.add<eng::ui_image>().image = art[0].get();
        special.add<eng::outline>();
        // A child of the special button rather than of the canvas, so the tree is one level deeper
        // here.
        auto& count = element(special, {0.5f, 0.5f}, {0, 0}, {56, 20}).add<eng::ui_text>();
        count.text = "<color=#ffd040>x</color>3";
        // Goes with the colour tags in the text above.
        count.rich = true;
        auto& pop = element(canvas, {0.5f, 0.5f}, {0, 40}, {60, 16}).add<eng::ui_text>();
        pop.text = "+100";
    }
};

// Only render_scene is timed. Nothing moves between iterations, so they all draw the same scene
// and the result is the cost of drawing alone.
void bm_render_busy_frame(benchmark::State& state) {
    bench_scene scene;
    eng::framebuffer fb;
    for (auto _ : state) {
        eng::render_scene(scene.w, fb, scene.text_font, false);
        benchmark::DoNotOptimize(fb.pixels.data());
    }
}
BENCHMARK(bm_render_busy_frame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
