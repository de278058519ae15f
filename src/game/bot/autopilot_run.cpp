/*
 * Steps a game host from one seed: the autopilot queues its input, then a frame runs, until a
 * replay is captured, the bot finishes or the simulated seconds are used up.
 */
#include "game/bot/autopilot_run.hpp"

#include "game/bot/autopilot.hpp"
#include "game/game.hpp"
#include "game/host/game_host.hpp"
#include "platform/random_source.hpp"
#include "platform/replay/replay.hpp"

std::vector<std::uint8_t> autopilot_replay(std::uint64_t seed, bool jittery_frames, double seconds) {
    game_host host({}, host_options{.seed = seed});
    host.w.log.set_sink([](std::string_view) {});
    std::vector<std::uint8_t> bytes;
    host.on_run_done = [&](const eng::replay& r) {
        // The first replay wins: a later run cannot overwrite it, and filling `bytes` also ends
        // the loop below.
        if (bytes.empty()) bytes = eng::encode_replay(r);
    };
    if (!host.start(start_scene_name())) return bytes;
    autopilot bot;
    // A generator of its own, so the same seed gives the same frame lengths.
    eng::random_source frames(seed + 100);
    for (double t = 0; t < seconds && bytes.empty() && !bot.finished();) {
        bot.play(host.w);
        const float dt = jittery_frames
                             ? eng::frame_length_us(static_cast<std::uint32_t>(frames.range_int(6944, 50001)))
                             : 1.0f / 60;
        host.run_frame(dt);
        t += dt;
    }
    host.finish_run();
    return bytes;
}
