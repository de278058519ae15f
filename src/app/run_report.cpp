/*
 * Builds one JSON object from the loop's timings, the game counters and the world, and writes it
 * out as text with a newline. The stored settings are nested in it under their own keys, and the
 * world and the totals are only read.
 */
#include "app/run_report.hpp"

#include <cmath>
#include <fstream>

#include "app/command_line.hpp"
#include "app/runner_json.hpp"
#include "game/bot/run_counters.hpp"
#include "platform/world.hpp"

namespace eng {

namespace {

using json = nlohmann::json;

json settings_json(const settings_store& store) {
    // Made an object at once, so that an empty store gives {} and not null.
    json out = json::object();
    for (const settings_store::entry& e : store.entries()) {
        switch (e.type) {
            case settings_store::kind::integer: out[e.key] = e.i; break;
            // JSON has no infinity or NaN: such a value becomes null, and its key stays in the
            // report.
            case settings_store::kind::real: out[e.key] = std::isfinite(e.f) ? json(e.f) : json(nullptr); break;
            case settings_store::kind::text: out[e.key] = e.s; break;
        }
    }
    return out;
}

json report_json(const loop_totals& loop, const run_totals& game, const world& w) {
    // update_total is in seconds, so 0.5 over 1000 frames comes out as 500 microseconds a frame;
    // with no frames the average is given as 0.0 and nothing is divided.
    const double frames = static_cast<double>(loop.frames);
    return {{"frames", loop.frames},
            {"sim_seconds", round5(loop.sim_seconds)},
            {"wall_seconds", loop.wall_seconds},
            {"update_us_avg", loop.frames > 0 ? loop.update_total / frames * 1e6 : 0.0},
            {"update_us_max", loop.update_max * 1e6},
            {"peak_objects", loop.peak_objects},
            {"final_scene", w.scene_name()},
            {"level_reached", game.level_reached},
            {"score", game.score},
            {"lives", game.lives},
            {"deaths", game.deaths},
            {"enemies_spawned", game.enemies_spawned},
            {"enemies_killed", game.enemies_killed},
            {"bosses_killed", game.bosses_killed},
            {"specials_fired", game.specials_fired},
            {"log_lines", w.log.total_lines()},
            {"settings", settings_json(w.store)}};
}

} // namespace

bool write_run_report(const std::string& path, const loop_totals& loop, const run_totals& game, const world& w) {
    std::ofstream out(path, std::ios::binary);
    // If the file did not open, this writes nothing and the stream stays failed, so the one check
    // after close() covers that too.
    out << json_line(report_json(loop, game, w)) << '\n';
    out.close();  // a full disk shows only when the buffer goes out
    if (out) return true;
    print_error("cannot write report \"" + path + "\"");
    return false;
}

} // namespace eng
