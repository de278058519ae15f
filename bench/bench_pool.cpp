// Cost of a pool hand-out in a full level pool (target: well under 1 µs).
#include <benchmark/benchmark.h>

#include "game/core/tiro_player_pool.hpp"
#include "platform/world.hpp"

namespace {

void pool_hand_out(benchmark::State& state) {
    eng::world w;
    auto& po = w.create("pool");
    auto& pool = po.add<tiro_player_pool>();
    pool.tiros_player = w.create("tiros_player", &po).handle();
    pool.tiro_player = w.create_template("tiro_player").handle();
    w.run_frame(1.0f / 60);
    // Half the shots in flight: a hand-out scans past them, as in play.
    for (int i = 0; i < 20; ++i) pool.pegar_tiro_player()->set_active(true);
    for (auto _ : state) {
        eng::scene_object* s = pool.pegar_tiro_player();
        s->set_active(true);
        s->set_active(false);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(pool_hand_out);

} // namespace

BENCHMARK_MAIN();
