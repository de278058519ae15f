// Replays of a whole campaign (the autopilot from level 1 to the end
// scene): how much faster than real time the host re-simulates one, what
// opening a fresh host costs, and how many bytes a minute of play takes
// played at 60 and at 144 frames a second. Target: 1500 times real time.
//
// `bench_replay --threads N [--runs R]` instead checks the campaign on N
// threads at once, R times each (2 unless told), as the server's pool does,
// and prints how much faster than real time they go together.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "game/bot/autopilot.hpp"
#include "game/core/run_state.hpp"
#include "game/host/game_host.hpp"
#include "game/host/replay_check.hpp"

namespace {

eng::replay record_campaign(float dt) {
    eng::replay out;
    game_host host({}, host_options{.seed = 1});
    host.w.log.set_sink([](std::string_view) {});
    host.on_run_done = [&](const eng::replay& r) { out = r; };
    host.start("menu");  // a level is entered from the menu
    autopilot bot;
    for (long f = 0; f < static_cast<long>(3600 / dt) && !bot.finished() && out.ticks == 0; ++f) {
        bot.play(host.w);
        host.run_frame(dt);
    }
    host.finish_run();
    return out;
}

double seconds_of(const eng::replay& r) { return static_cast<double>(r.ticks) * eng::game_tick; }

// Recorded on the first call and kept, so the benchmarks that use it share one recording and
// repeated calls cost nothing.
const eng::replay& campaign_60() {
    static const eng::replay r = record_campaign(1.0f / 60);
    return r;
}

void BM_replay_campaign(benchmark::State& state) {
    const eng::replay& r = campaign_60();
    const double sim = seconds_of(r);
    double wall = 0;
    // One mismatch in any iteration turns the counter to 0 for the whole benchmark, but doesn't
    // stop it.
    bool matches = true;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        replay_result v = play_replay(r);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        matches = matches && v.matches;
        benchmark::DoNotOptimize(v);
    }
    const double runs = static_cast<double>(state.iterations());
    // wall adds up all iterations, so sim is multiplied by their number: 600 s replayed 3 times in
    // 1.2 s is 1500.
    state.counters["x_real_time"] = sim * runs / wall;
    state.counters["target_x"] = 1500;
    state.counters["sim_seconds"] = sim;
    state.counters["matches"] = matches ? 1 : 0;
}
BENCHMARK(BM_replay_campaign)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_open_host(benchmark::State& state) {
    for (auto _ : state) {
        // The host is destroyed at the end of each iteration, so closing it is timed as well.
        game_host host({}, host_options{.record = false});
        benchmark::DoNotOptimize(host.w.object_count());
    }
}
BENCHMARK(BM_open_host)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_replay_size(benchmark::State& state) {
    const float dt = 1.0f / static_cast<float>(state.range(0));
    // The 60 case copies the shared recording and other rates record their own campaign. Either
    // way it happens before the loop, which times only the encoding.
    const eng::replay r = state.range(0) == 60 ? campaign_60() : record_campaign(dt);
    std::size_t bytes = 0;
    for (auto _ : state) bytes = eng::encode_replay(r).size();
    state.counters["bytes"] = static_cast<double>(bytes);
    // Dividing by the minutes played makes the two rates comparable even if their campaigns differ
    // in length.
    state.counters["bytes_per_minute"] = static_cast<double>(bytes) / (seconds_of(r) / 60);
    state.counters["minutes"] = seconds_of(r) / 60;
}
BENCHMARK(BM_replay_size)->Arg(60)->Arg(144)->Unit(benchmark::kMillisecond)->Iterations(1);

// N threads, each checking the campaign `runs` times; every host is its own.
int run_threads(int n, int runs) {
    const eng::replay& r = campaign_60();
    std::vector<int> matched(static_cast<std::size_t>(n), 0);
    const auto t0 = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&, i] {
            for (int k = 0; k < runs; ++k) matched[static_cast<std::size_t>(i)] += play_replay(r).matches ? 1 : 0;
        });
    for (std::thread& t : threads) t.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    int all = 0;
    for (int m : matched) all += m;
    const double sim = seconds_of(r) * n * runs;
    std::printf("threads %d  checks %d  matched %d  wall %.2f s  x_real_time %.0f  per_thread %.0f\n", n, n * runs,
                all, wall, sim / wall, sim / wall / n);
    return all == n * runs ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    int threads = 0, runs = 2;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--threads") threads = std::atoi(argv[i + 1]);
        if (std::string(argv[i]) == "--runs") runs = std::atoi(argv[i + 1]);
    }
    if (threads > 0) return run_threads(threads, runs > 0 ? runs : 1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
