// Cost of a frame of the campaign where it is busiest: level 6, from its
// first wave to its boss step (138 enemies in 75 s, firing, dying, with
// explosions and pop-ups), as the headless runner measures it (run_frame
// without drawing). The aim is under 200 microseconds for the slowest frame.
// The ship flies its auto-fire at the waves' height but cannot be hit, so
// the clock never stops for a game over.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "game/core/run_state.hpp"
#include "game/game.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/ship/personagem.hpp"
#include "platform/physics.hpp"
#include "platform/world.hpp"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr float frame_dt = 1.0f / 60;

struct level_run {
    std::vector<double> frame_us;
    std::size_t peak_objects = 0;
};

// Puts the director at the start of a level, as its next-level sequence does.
void enter_level(eng::world& w, int fase) {
    auto* d = w.find("respawinimigo")->get<respawinimigos>();
    run_of(w).level.fase = fase;
    run_of(w).level.tempo = -3;
    run_of(w).level.timer = true;
    d->onda = 1;
    d->boss = false;
}

level_run run_level(eng::world& w, int fase) {
    w.load_scene_now("fase1");
    w.run_frame(frame_dt);  // the pool makes its objects
    enter_level(w, fase);
    eng::scene_object* ship = w.find("Player");
    auto* d = w.find("respawinimigo")->get<respawinimigos>();
    level_run run;
    run.frame_us.reserve(6000);
    float t = 0;
    while (!d->boss && t < 120) {
        if (auto* c = ship->get<eng::capsule_collider>()) c->set_enabled(false);
        // Sweep up and down through the waves so the shots find targets.
        ship->set_position({-5, 3.5f * std::sin(t * 0.7f), 0});
        auto t0 = clock_type::now();
        w.run_frame(frame_dt);
        run.frame_us.push_back(std::chrono::duration<double, std::micro>(clock_type::now() - t0).count());
        run.peak_objects = std::max(run.peak_objects, w.object_count());
        t += frame_dt;
    }
    return run;
}

void bm_level6(benchmark::State& state) {
    eng::world w;
    install_game(w);
    double worst = 0, total = 0, p99 = 0;
    std::size_t frames = 0, peak = 0;
    for (auto _ : state) {
        level_run run = run_level(w, 6);
        std::vector<double> sorted = run.frame_us;
        std::sort(sorted.begin(), sorted.end());
        worst = std::max(worst, sorted.back());
        p99 = std::max(p99, sorted[sorted.size() * 99 / 100]);
        for (double us : run.frame_us) total += us;
        frames += run.frame_us.size();
        peak = std::max(peak, run.peak_objects);
    }
    state.counters["update_us_max"] = worst;
    state.counters["update_us_p99"] = p99;
    state.counters["update_us_avg"] = frames ? total / static_cast<double>(frames) : 0;
    state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["peak_objects"] = static_cast<double>(peak);
}
BENCHMARK(bm_level6)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
