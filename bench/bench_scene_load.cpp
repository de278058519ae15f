// What it costs to build each scene the player passes through, and the
// first frame after it (where the level's pool makes its objects). A level
// start is one frame of the game, so it answers to the same budget.
#include <benchmark/benchmark.h>

#include "game/game.hpp"
#include "platform/world.hpp"

namespace {

constexpr float frame_dt = 1.0f / 60;

void bm_scene_load(benchmark::State& state, const char* scene) {
    eng::world w;
    install_game(w);
    w.log.set_sink([](std::string_view) {});
    for (auto _ : state) {
        w.load_scene_now(scene);
        w.run_frame(frame_dt);
    }
}
BENCHMARK_CAPTURE(bm_scene_load, menu, "menu")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bm_scene_load, fase1, "fase1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bm_scene_load, gameover, "gameover")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(bm_scene_load, fimjogo, "fimjogo")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
