// How much of real time the mixer takes, and how long start-up synthesis is.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/audio/mixer.hpp"
#include "platform/audio/synth.hpp"

namespace {

eng::audio_clip test_tone() {
    eng::audio_clip c;
    c.name = "tone";
    std::vector<float> s;
    for (int i = 0; i < eng::audio_sample_rate; ++i) s.push_back((i / 40) % 2 ? 0.3f : -0.3f);
    c.set_samples(s);
    return c;
}

// One second of output with 16 voices at assorted pitches, in blocks as a
// front-end asks for them; "fraction_of_real_time" is the share of that second
// the mixing took.
void bm_mix_16_voices_one_second(benchmark::State& state) {
    eng::audio_clip clip = test_tone();
    eng::mixer m;
    for (int i = 0; i < 16; ++i) m.play(&clip, 0.5f, 0.6f + 0.1f * static_cast<float>(i), true);
    constexpr int block = 512;
    std::vector<float> out(block * 2);
    double spent = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int done = 0; done < eng::audio_sample_rate; done += block) {
            m.mix(out.data(), block);
            benchmark::DoNotOptimize(out.data());
        }
        spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["fraction_of_real_time"] = spent / static_cast<double>(state.iterations());
}
BENCHMARK(bm_mix_16_voices_one_second)->Unit(benchmark::kMillisecond);

void bm_synthesize_all(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
        eng::debug_log log;
        std::vector<eng::audio_clip> clips = eng::synthesize_all(log);
        seconds = 0;
        for (const eng::audio_clip& c : clips) seconds += c.length();
        benchmark::DoNotOptimize(clips.data());
    }
    state.counters["audio_seconds"] = seconds;
}
BENCHMARK(bm_synthesize_all)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
