#include "app/headless_runner.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game_session.hpp"
#include "app/log_file.hpp"
#include "app/regular_file.hpp"
#include "app/replay_runner.hpp"
#include "app/png_writer.hpp"
#include "app/wav_writer.hpp"
#include "game/bot/autopilot.hpp"
#include "game/bot/run_counters.hpp"
#include "game/core/game_statics.hpp"
#include "game/game.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/camera.hpp"
#include "platform/input_script.hpp"
#include "platform/ui/ui_text.hpp"

namespace eng {

namespace {

using json = nlohmann::json;
using clock_type = std::chrono::steady_clock;

// Scripted input is small text; more than this is not a script.
constexpr std::size_t max_input_bytes = std::size_t{16} << 20;
// How long a finished run waits for its last server answers (a post is checked by replay).
constexpr int online_finish_ms = 90000;
// The longest a frame waits for the requests in flight: their own time-outs end them sooner.
constexpr int online_settle_ms = 70000;

// Settings from --set: an integer when it reads as one, a float when it has
// a decimal point, else text.
void apply_set(settings_store& store, const std::string& key, const std::string& v) {
    char* end = nullptr;
    long i = std::strtol(v.c_str(), &end, 10);
    if (!v.empty() && end && *end == '\0' && i >= INT32_MIN && i <= INT32_MAX) {
        store.set_int(key, static_cast<std::int32_t>(i));
        return;
    }
    float f = std::strtof(v.c_str(), &end);
    if (v.find('.') != std::string::npos && end && *end == '\0') {
        store.set_float(key, f);
        return;
    }
    store.set_string(key, v);
}

double round5(double v) { return std::round(v * 1e5) / 1e5; }

json dump_scene(world& w, double t) {
    json objects = json::array();
    w.for_each_object([&](scene_object& o) {
        vec3 p = o.position();
        vec3 s = o.local_scale;
        scene_object* parent = o.parent();
        json entry = {{"name", o.name}, {"tag", o.tag.str()}, {"active", o.active_in_hierarchy()},
                      {"layer", o.layer}, {"x", round5(p.x)}, {"y", round5(p.y)}, {"z", round5(p.z)},
                      {"sx", round5(s.x)}, {"sy", round5(s.y)}, {"sz", round5(s.z)},
                      {"parent", parent ? json(parent->name) : json(nullptr)}};
        if (const ui_text* label = o.get<ui_text>()) entry["text"] = label->text;  // what the player reads
        objects.push_back(std::move(entry));
    });
    json statics = json::object();
    for (const static_entry& e : game_statics()) statics[e.name] = json::parse(e.value(), nullptr, false);
    return {{"t", round5(t)}, {"frame", w.time.frame}, {"scene", w.scene_name()},
            {"objects", std::move(objects)}, {"statics", std::move(statics)}};
}

json settings_json(const settings_store& store) {
    json out = json::object();
    for (const settings_store::entry& e : store.entries()) {
        switch (e.type) {
            case settings_store::kind::integer: out[e.key] = e.i; break;
            case settings_store::kind::real: out[e.key] = std::isfinite(e.f) ? json(e.f) : json(nullptr); break;
            case settings_store::kind::text: out[e.key] = e.s; break;
        }
    }
    return out;
}

// Text from the game (nicknames) may be any bytes: never let the JSON
// writer fail on them.
std::string to_text(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

vec2 world_to_screen(world& w, vec2 p) {
    if (camera* cam = w.main_camera()) return cam->world_to_screen({p.x, p.y, 0});
    return {screen_width * 0.5f + p.x * 36, screen_height * 0.5f - p.y * 36};
}

} // namespace

// The menu's quit, as on the desktop: the run ends after that frame.
class run_exit final : public app_exit {
public:
    void quit() override { asked = true; }
    bool asked = false;
};

int run_headless(const command_line& cl) {
    if (!cl.replay_file.empty()) return run_replay_headless(cl);
    input_script script;
    if (!cl.input_file.empty()) {
        file_read in = read_regular_file(cl.input_file, max_input_bytes);
        if (in.status != read_status::ok) {
            print_error("input file \"" + cl.input_file + "\" " + (in.error.empty() ? "does not exist" : in.error));
            return 2;
        }
        script = parse_input_script(in.text);
        if (!script.error.empty()) {
            print_error(cl.input_file + ": " + script.error);
            return 2;
        }
    }
    std::FILE* log_file = nullptr;
    if (!open_log_file(cl.log_file, &log_file)) return 2;
    std::ofstream dump;
    if (!cl.dump_file.empty()) {
        dump.open(cl.dump_file, std::ios::binary);
        if (!dump) {
            print_error("cannot write dump file \"" + cl.dump_file + "\"");
            if (log_file) std::fclose(log_file);
            return 2;
        }
    }
    std::string error;
    session_options so;
    so.data_dir = cl.data_dir;
    so.sound = !cl.audio_out.empty();  // only a run that writes its sound needs it made
    auto session = game_session::open(so, &error);
    if (!session) {
        print_error(error);
        if (log_file) std::fclose(log_file);
        return 2;
    }
    world& w = session->w;
    if (!w.has_scene(cl.scene)) {
        print_error("unknown scene \"" + cl.scene + "\"");
        if (log_file) std::fclose(log_file);
        return 2;
    }
    w.log.set_sink([log_file](std::string_view line) {
        std::FILE* out = log_file ? log_file : stderr;
        std::fprintf(out, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    // What was logged while the session opened (a damaged settings file).
    for (const std::string& line : w.log.lines()) {
        std::FILE* out = log_file ? log_file : stderr;
        std::fprintf(out, "%s\n", line.c_str());
    }
    w.random.reseed(cl.seed);
    for (const auto& [k, v] : cl.sets) apply_set(w.store, k, v);
    if (w.storage) w.store.flush(*w.storage, w.log);

    std::vector<double> dump_at = cl.dump_at;
    std::sort(dump_at.begin(), dump_at.end());

    const double dt = cl.dt;
    // The autopilot plays until its campaign ends; an hour is the most it takes.
    const long frames = frames_to_run(cl);

    std::vector<float> audio;
    const bool record_audio = !cl.audio_out.empty();
    double audio_carry = 0;

    // The level run, kept as a replay when asked: the last one finished.
    std::vector<std::uint8_t> recorded;
    session->connect_server(cl.server);
    if (!cl.record_file.empty())
        session->host.on_run_done = [&recorded, kept = session->host.on_run_done](const replay& r) {
            recorded = encode_replay(r);
            if (kept) kept(r);
        };
    run_exit quit;
    session->svc.quit = &quit;
    w.load_scene_now(cl.scene);

    std::optional<autopilot> bot;
    if (cl.bot) bot.emplace();
    run_counters counters;

    std::size_t next_event = 0, next_dump = 0;
    double t = 0;
    double update_total = 0, update_max = 0;
    std::size_t peak_objects = w.object_count();
    bool shot_taken = false;
    int exit_code = 0;
    // Counting and the screenshot look at each frame before it ends; their
    // time is not the game's.
    bool shoot = false;
    double hook_cost = 0;
    w.render_hook = [&] {
        auto r0 = clock_type::now();
        counters.observe(w);
        if (shoot && !write_png(cl.screenshot_file, session->host.draw())) {
            print_error("cannot write screenshot \"" + cl.screenshot_file + "\"");
            exit_code = 2;
        }
        hook_cost = std::chrono::duration<double>(clock_type::now() - r0).count();
    };
    auto wall_start = clock_type::now();
    long frame = 0;
    for (; frame < frames; ++frame) {
        while (next_event < script.events.size() && script.events[next_event].t <= t + 1e-9) {
            scripted_event e = script.events[next_event++];
            if (e.world_point) e.event.position = world_to_screen(w, e.event.position);
            session->host.push(std::move(e.event));
        }
        if (bot) bot->play(w);
        // Simulated time runs far ahead of the clock: each frame first lets
        // the requests in flight finish, so the game meets their answers
        // as a player meets quick ones.
        session->settle_network(online_settle_ms);
        shoot = cl.screenshot_at && !shot_taken && t + dt >= *cl.screenshot_at - 1e-9;
        hook_cost = 0;
        auto f0 = clock_type::now();
        session->host.run_frame(static_cast<float>(dt));
        double cost = std::chrono::duration<double>(clock_type::now() - f0).count() - hook_cost;
        update_total += cost;
        update_max = std::max(update_max, cost);
        peak_objects = std::max(peak_objects, w.object_count());
        t += dt;
        if (record_audio) {
            audio_carry += dt * audio_sample_rate;
            int n = static_cast<int>(audio_carry);
            audio_carry -= n;
            std::size_t at = audio.size();
            audio.resize(at + static_cast<std::size_t>(n) * 2);
            w.audio().mix(audio.data() + at, n);
        }
        while (next_dump < dump_at.size() && dump_at[next_dump] <= t + 1e-9) {
            dump << to_text(dump_scene(session->host.shown(), dump_at[next_dump])) << '\n';
            ++next_dump;
        }
        if (shoot) {
            shot_taken = true;
            ++frame;
            break;
        }
        if ((bot && bot->finished()) || quit.asked) {
            ++frame;
            break;
        }
    }
    w.render_hook = nullptr;
    session->host.finish_run();
    // Simulated time runs far ahead of the network: what was sent gets its answer.
    session->disconnect(online_finish_ms);
    if (!cl.record_file.empty()) {
        if (recorded.empty()) {
            std::fprintf(stderr, "parsec-patrol: no level was played, so there is no replay for \"%s\"\n",
                         cl.record_file.c_str());
            exit_code = 2;
        } else if (!write_replay_file(cl.record_file, recorded)) {
            std::fprintf(stderr, "parsec-patrol: cannot write replay \"%s\"\n", cl.record_file.c_str());
            exit_code = 2;
        }
    }
    // Times past the end still get their line, so a reader never waits.
    while (next_dump < dump_at.size()) {
        dump << to_text(dump_scene(session->host.shown(), dump_at[next_dump])) << '\n';
        ++next_dump;
    }
    double wall = std::chrono::duration<double>(clock_type::now() - wall_start).count();

    if (record_audio && !write_wav(cl.audio_out, audio, audio_sample_rate)) {
        print_error("cannot write \"" + cl.audio_out + "\"");
        exit_code = 2;
    }
    if (!cl.report_file.empty()) {
        const run_totals& totals = counters.totals();
        json report = {{"frames", frame},
                       {"sim_seconds", round5(t)},
                       {"wall_seconds", wall},
                       {"update_us_avg", frame > 0 ? update_total / static_cast<double>(frame) * 1e6 : 0.0},
                       {"update_us_max", update_max * 1e6},
                       {"peak_objects", peak_objects},
                       {"final_scene", w.scene_name()},
                       {"level_reached", totals.level_reached},
                       {"score", totals.score},
                       {"lives", totals.lives},
                       {"deaths", totals.deaths},
                       {"enemies_spawned", totals.enemies_spawned},
                       {"enemies_killed", totals.enemies_killed},
                       {"bosses_killed", totals.bosses_killed},
                       {"specials_fired", totals.specials_fired},
                       {"log_lines", w.log.total_lines()},
                       {"settings", settings_json(w.store)}};
        std::ofstream out(cl.report_file, std::ios::binary);
        out << to_text(report) << '\n';
        if (!out) {
            print_error("cannot write report \"" + cl.report_file + "\"");
            exit_code = 2;
        }
    }
    w.log.set_sink(nullptr);
    if (log_file) std::fclose(log_file);
    return exit_code;
}

} // namespace eng
