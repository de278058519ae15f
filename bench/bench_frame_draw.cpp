// A frame of a real scene drawn as the window draws it: the world's frame,
// then its draw list with only the changed tiles drawn again (partial), or
// the whole picture every frame (whole), or no drawing at all (update), so
// the difference is the drawing's cost. Each runs the same 20 s of the scene.
#include <benchmark/benchmark.h>

#include "game/game.hpp"
#include "platform/raster/partial_renderer.hpp"
#include "platform/raster/scene_renderer.hpp"
#include "platform/world.hpp"

namespace {

constexpr float frame_dt = 1.0f / 60;

enum class drawing { update, whole, partial };

void bm_frame(benchmark::State& state, const char* scene, drawing how) {
    eng::world w;
    install_game(w);
    w.log.set_sink([](std::string_view) {});
    const eng::font text_font = eng::load_game_font(w.log);
    eng::framebuffer fb;
    eng::draw_list list;
    eng::partial_renderer painter;
    w.load_scene_now(scene);
    for (int i = 0; i < 120; ++i) w.run_frame(frame_dt);  // past the scene's opening moves
    double redrawn = 0, runs = 0, commands = 0;
    for (auto _ : state) {
        w.run_frame(frame_dt);
        if (how == drawing::whole) eng::render_scene(w, fb, text_font, false);
        if (how == drawing::partial) {
            list.reset(fb.width, fb.height);
            eng::record_scene(w, text_font, false, list);
            painter.draw(list, fb);
            for (const eng::pixel_box& b : painter.damage()) redrawn += (b.x1 - b.x0) * (b.y1 - b.y0);
            runs += static_cast<double>(painter.damage().size());
            painter.clear_damage();
            commands += static_cast<double>(list.entries().size());
        }
        benchmark::DoNotOptimize(fb.pixels.data());
    }
    // A frame's commands, the pixels drawn again and the boxes they came in.
    state.counters["commands"] = benchmark::Counter(commands, benchmark::Counter::kAvgIterations);
    state.counters["redrawn"] = benchmark::Counter(redrawn, benchmark::Counter::kAvgIterations);
    state.counters["boxes"] = benchmark::Counter(runs, benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(bm_frame, menu_update, "menu", drawing::update)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK_CAPTURE(bm_frame, menu_whole, "menu", drawing::whole)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK_CAPTURE(bm_frame, menu_partial, "menu", drawing::partial)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK_CAPTURE(bm_frame, fase1_update, "fase1", drawing::update)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK_CAPTURE(bm_frame, fase1_whole, "fase1", drawing::whole)->Unit(benchmark::kMicrosecond)->Iterations(1200);
BENCHMARK_CAPTURE(bm_frame, fase1_partial, "fase1", drawing::partial)->Unit(benchmark::kMicrosecond)->Iterations(1200);

} // namespace

BENCHMARK_MAIN();
