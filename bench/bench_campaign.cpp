// The whole campaign, level 1 to the end scene, played headless by the
// autopilot at 60 frames a second, a few times over: how much faster than
// real time it runs, what one frame's update costs (average, 99th
// percentile, slowest) and the most memory the process held. The targets
// are printed next to the numbers; nothing fails on them.
//
//   bench_campaign [campaigns (3)] [first seed (1)] [--sound]
//
// It plays as `--headless --bot` does: nobody listens, so no song is made.
// --sound makes every song as the window does (and keeps them, as a run
// writing --audio-out must).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/game_session.hpp"
#include "game/bot/autopilot.hpp"
#include "game/core/run_state.hpp"
#include "game/level/respawinimigos.hpp"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr float dt = 1.0f / 60;
constexpr double speed_target = 2000, frame_target_us = 2000, memory_target_mib = 32;

// The steady clock never steps back when the system time is set, so a difference of two readings
// stays a valid duration.
double seconds_since(clock_type::time_point t0) {
    return std::chrono::duration<double>(clock_type::now() - t0).count();
}

// The kernel keeps ru_maxrss as the high-water mark of the whole process. A later call can't
// return less than an earlier one, even after memory is freed.
double peak_mib() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024;  // kilobytes on Linux
}

// Cost of one run_frame call, with the level as it stood after that call.
struct frame_cost {
    double us;
    bool loads;  // the frame built a scene or started one
    int level;
};

// Times are in seconds: sim is game time, wall the whole loop including the autopilot, and
// bot_wall the autopilot alone.
struct campaign_run {
    bool won = false;
    double sim = 0, wall = 0, bot_wall = 0;
    std::vector<frame_cost> frames;
};

campaign_run play(eng::world& w, unsigned long long seed) {
    w.random.reseed(seed);
    w.load_scene_now("fase1");
    autopilot bot;
    campaign_run r;
    r.frames.reserve(60 * 900);
    std::string scene = w.scene_name();
    bool fresh = true;
    const auto t0 = clock_type::now();
    for (long f = 0; f < 3600L * 60 && !bot.finished(); ++f) {
        const auto b0 = clock_type::now();
        bot.play(w);
        const auto f0 = clock_type::now();
        w.run_frame(dt);
        const auto f1 = clock_type::now();
        r.bot_wall += std::chrono::duration<double>(f0 - b0).count();
        const bool changed = w.scene_name() != scene;
        r.frames.push_back({std::chrono::duration<double, std::micro>(f1 - f0).count(), changed || fresh,
                            run_of(w).level.fase});
        fresh = changed;
        scene = w.scene_name();
        r.sim += dt;
    }
    r.wall = seconds_since(t0);
    r.won = bot.won();
    return r;
}

// Takes its own copy because it sorts. The index is p times the size, rounded down and held to the
// last element: 250 values at 0.99 give 247, the third largest.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> numbers;
    bool sound = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--sound") sound = true;
        else numbers.emplace_back(argv[i]);
    }
    const int campaigns = !numbers.empty() ? std::max(1, std::atoi(numbers[0].c_str())) : 3;
    const unsigned long long first_seed = numbers.size() > 1 ? std::strtoull(numbers[1].c_str(), nullptr, 10) : 1;

    const auto open0 = clock_type::now();
    std::string error;
    eng::session_options options;
    options.sound = sound;
    auto session = eng::game_session::open(options, &error);
    if (!session) {
        std::fprintf(stderr, "bench_campaign: %s\n", error.c_str());
        return 2;
    }
    eng::world& w = session->w;
    w.log.set_sink([](std::string_view) {});
    std::printf("%s\nstart-up (art, sound effects, scenes): %.2f s, %.1f MiB resident\n",
                sound ? "songs made and kept (--sound)" : "no songs made (as --headless --bot)", seconds_since(open0),
                peak_mib());

    double best_speed = 0, worst_speed = 0;
    std::vector<double> all, steady;
    frame_cost slowest{0, false, 0}, slowest_steady{0, false, 0};
    for (int i = 0; i < campaigns; ++i) {
        campaign_run r = play(w, first_seed + static_cast<unsigned long long>(i));
        const double speed = r.sim / r.wall;
        best_speed = std::max(best_speed, speed);
        worst_speed = i == 0 ? speed : std::min(worst_speed, speed);
        double update = 0;
        for (const frame_cost& c : r.frames) {
            update += c.us;
            all.push_back(c.us);
            if (c.us > slowest.us) slowest = c;
            if (!c.loads) {
                steady.push_back(c.us);
                if (c.us > slowest_steady.us) slowest_steady = c;
            }
        }
        std::printf("campaign %d (seed %llu): %s after %.1f simulated s in %.2f wall s (%.0fx real time); "
                    "updates %.2f s, autopilot %.2f s\n",
                    i + 1, first_seed + static_cast<unsigned long long>(i), r.won ? "won" : "NOT won", r.sim,
                    r.wall, speed, update * 1e-6, r.bot_wall);
    }
    double sum = 0;
    for (double v : all) sum += v;
    std::printf("\nsimulated seconds per wall second: %.0f at best, %.0f in the slowest campaign (target >= %.0f)\n",
                best_speed, worst_speed, speed_target);
    std::printf("frame update: average %.1f us, 99th percentile %.1f us, maximum %.1f us in level %d (target < %.0f us)\n",
                all.empty() ? 0 : sum / static_cast<double>(all.size()), percentile(all, 0.99), slowest.us,
                slowest.level, frame_target_us);
    std::printf("  frames that build or start no scene: 99th percentile %.1f us, maximum %.1f us in level %d\n",
                percentile(steady, 0.99), slowest_steady.us, slowest_steady.level);
    std::printf("peak resident memory: %.1f MiB (target < %.0f MiB)\n", peak_mib(), memory_target_mib);
    return 0;
}
