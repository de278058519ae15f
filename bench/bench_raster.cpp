// Cost of a busy frame for the software renderer: many ship-sized sprites
// and a HUD line, drawn into the 640x360 framebuffer.
#include <benchmark/benchmark.h>

#include "platform/raster/draw.hpp"
#include "platform/raster/font.hpp"
#include "platform/raster/pixel_art.hpp"

namespace {

// Returns a copy, since the library that owns the found sprite is destroyed on return.
eng::sprite test_ship() {
    eng::debug_log log;
    eng::art_library lib = eng::load_all_art(log);
    if (const eng::sprite* s = lib.find_sprite("v2/naves_0")) return *s;
    // Without the art, a patterned stand-in of the same size.
    eng::sprite s;
    s.width = 32;
    s.height = 20;
    s.pixels.resize(32 * 20);
    for (int i = 0; i < 32 * 20; ++i)
        s.pixels[i] = {static_cast<std::uint8_t>(i), 90, 200, static_cast<std::uint8_t>(i % 3 ? 255 : 0)};
    return s;
}

// The sprite is prepared once, outside the timed loop. Each iteration then clears the picture and
// draws 300 copies, so the clear is part of the measured time.
void draw_many(benchmark::State& state, float rotation, bool tinted) {
    eng::framebuffer fb;
    const eng::sprite ship = test_ship();
    for (auto _ : state) {
        eng::clear(fb, eng::colors::menu_background);
        for (int i = 0; i < 300; ++i) {
            eng::sprite_draw d;
            // Spreads the sprites without a random source, so each iteration draws the same
            // picture. x runs from -10 to 649 and y from -10 to 369, past the framebuffer's edges,
            // so clipping takes part too. Sprite 13 lands at x = 689 % 660 - 10 = 19 and y = 481 %
            // 380 - 10 = 91.
            d.position = {static_cast<float>((i * 53) % 660) - 10, static_cast<float>((i * 37) % 380) - 10};
            d.scale = {1.5f, 1.5f};
            // With rotation 7 the angles go 0, 7, 14 and on; with 0 each sprite stays
            // axis-aligned.
            d.rotation = rotation * i;
            if (tinted) d.tint = {1, 0.8f, 0.6f, 0.75f};
            eng::draw_sprite(fb, ship, d);
        }
        benchmark::DoNotOptimize(fb.pixels.data());
        // Makes the compiler treat the pixels as read, so it can't drop drawing that the next
        // clear overwrites.
        benchmark::ClobberMemory();
    }
    // Counts sprites rather than frames, so the reported rate is sprites a second.
    state.SetItemsProcessed(state.iterations() * 300);
}

void bm_sprites_axis_aligned(benchmark::State& state) { draw_many(state, 0, false); }
void bm_sprites_tinted_translucent(benchmark::State& state) { draw_many(state, 0, true); }
void bm_sprites_rotated(benchmark::State& state) { draw_many(state, 7, false); }

// The framebuffer isn't cleared between iterations, so only the text drawing is timed.
void bm_hud_text(benchmark::State& state) {
    eng::debug_log log;
    eng::font font = eng::load_game_font(log);
    eng::framebuffer fb;
    for (auto _ : state) {
        font.draw(fb, "00730", {8, 8}, 2, eng::colors::white);
        eng::draw_text_outlined(font, fb, "HIGHSCORE: 01250", {320, 8}, eng::text_align::center, 2,
                                eng::colors::white, eng::colors::black);
        benchmark::DoNotOptimize(fb.pixels.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(bm_sprites_axis_aligned)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_sprites_tinted_translucent)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_sprites_rotated)->Unit(benchmark::kMicrosecond);
BENCHMARK(bm_hud_text)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
