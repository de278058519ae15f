#include "app/window_main.hpp"

#include <cstdio>
#include <random>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/data_dir.hpp"
#include "app/game_session.hpp"
#include "app/log_file.hpp"
#include "app/replay_files.hpp"
#include "app/start_timeline.hpp"
#include "game/bot/demo_mode.hpp"
#include "game/game.hpp"
#include "game/host/replay_player.hpp"
#include "game/host/run_watch.hpp"
#include "game/options/control_input.hpp"
#include "platform/raster/framebuffer.hpp"
#include "platform/raster/scene_renderer.hpp"

#if PP_HAVE_SDL2
#include "app/sdl_frontend.hpp"
#endif

namespace eng {

#if PP_HAVE_SDL2
namespace {

// Each run of the window plays its own game unless a seed is asked for.
std::uint64_t system_seed() {
    std::random_device rd;
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}

// The debug log goes where --log says, and nowhere else: a player's
// terminal stays quiet.
void log_to(world& w, std::FILE* log_file) {
    w.log.set_sink([log_file](std::string_view line) {
        if (!log_file) return;
        std::fprintf(log_file, "%.*s\n", static_cast<int>(line.size()), line.data());
        std::fflush(log_file);
    });
    if (log_file)
        for (const std::string& line : w.log.lines()) std::fprintf(log_file, "%s\n", line.c_str());
}

// A window that could not open says why on the terminal when there is no
// log file (in its own lines: the scene was built before the display was
// asked for); no display at all (2) is said there in any case.
void say_why_no_window(const world& w, int rc, std::size_t lines_before, bool logged) {
    if (rc == 0 || (logged && rc != 2)) return;
    const auto& lines = w.log.lines();
    std::size_t fresh = std::min(lines.size(), w.log.total_lines() - lines_before);
    for (std::size_t i = lines.size() - fresh; i < lines.size(); ++i)
        if (lines[i].starts_with("window: ")) print_error(lines[i]);
}

// --replay FILE in the window: the run as it was, with the game's own HUD,
// on a host that stores nothing, with the controls of watch_controls.
int watch_replay(const command_line& cl, std::FILE* log_file) {
    std::string error;
    auto bytes = read_replay_file(cl.replay_file, &error);
    replay_player player;
    if (!bytes || !player.open(*bytes, &error)) {
        std::fprintf(stderr, "parsec-patrol: %s: %s\n", cl.replay_file.c_str(), error.c_str());
        return 2;
    }
    world& w = player.host().w;
    log_to(w, log_file);
    w.log.write("replay: space or a tap pauses, the right arrow plays 2x and 4x, Escape leaves");
    bool leave = false;
    window_options wo;
    wo.fullscreen = cl.fullscreen;
    wo.present = present_choice_from_name(cl.renderer).value_or(present_choice::automatic);
    wo.report_path = cl.report_file;
    wo.record = [&player](draw_list& out, const font& f) {
        const view_style style = view_style_of(player.host().w, player.host().w);
        record_scene(player.host().w, f, style, out);
        draw_watch_marks(player, out, f, style.classic);
    };
    // As the menu's watch: drawn every frame, paused too.
    wo.run_frame = [&player, &w](double real_seconds) {
        play_watched(player, real_seconds, [&w] {
            if (w.render_hook) w.render_hook();
        });
    };
    wo.keep_running = [&leave] { return !leave; };
    wo.take_input = [&](const input_event& e) {
        if (watch_controls(player, e)) leave = true;
        return true;
    };
    // The keys of watching, on the default bindings: this host keeps no settings.
    control_input keys;
    wo.controls = [&](bool pad, std::string_view name, bool down, const std::function<void(input_event)>& send) {
        keys.control(w.store, pad ? device::pad : device::keyboard, name, down, true, send);
    };
    const std::size_t lines_before = w.log.total_lines();
    int rc = run_window(w, wo);
    w.log.set_sink(nullptr);
    say_why_no_window(w, rc, lines_before, log_file != nullptr);
    return rc;
}

// Large blocks (a song's mix, its 16-bit clip, pictures) get pages of their
// own, given back to the system when freed. Left to itself glibc raises that
// threshold after the first large free, and the blocks of a song freed as it
// is converted would stay in the heap, counted against the window.
void return_large_blocks_when_freed() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

} // namespace
#endif

int run_window_main(const command_line& cl) {
#if PP_HAVE_SDL2
    start_timeline timeline;
    return_large_blocks_when_freed();
    std::FILE* log_file = nullptr;
    if (!open_log_file(cl.log_file, &log_file)) return 2;
    if (!cl.replay_file.empty()) {
        int rc = watch_replay(cl, log_file);
        if (log_file) std::fclose(log_file);
        return rc;
    }
    const std::string player_dir = cl.data_dir.empty() ? default_data_dir() : cl.data_dir;
    session_options so;
    // The demo plays on a store of its own in memory: the player's progress,
    // scores, leaderboard and settings are read only once it ends.
    so.data_dir = cl.demo ? std::string() : player_dir;
    std::string error;
    auto session = game_session::open(so, &error);
    if (!session) {
        print_error(error);
        if (log_file) std::fclose(log_file);
        return 2;
    }
    world& w = session->w;
    timeline.mark("world");
    std::string scene = cl.scene.empty() ? start_scene_name() : cl.scene;
    if (!w.has_scene(scene)) {
        print_error("unknown scene \"" + scene + "\"");
        if (log_file) std::fclose(log_file);
        return 2;
    }
    log_to(w, log_file);
    w.random.reseed(cl.seed_given ? cl.seed : system_seed());
    // Two desktops never share a player, whatever the seed.
    session->local.games.use_id_seed(system_seed());
    // The demo plays on a throw-away store: it stays off the online board.
    if (!cl.demo) session->connect_server(cl.server);
    window_options wo;
    wo.timeline = &timeline;
    wo.scene = scene;
    wo.fullscreen = cl.fullscreen;
    wo.present = present_choice_from_name(cl.renderer).value_or(present_choice::automatic);
    wo.report_path = cl.report_file;
    // Through the host, which shows a kept run the menu asks to watch.
    game_host& host = session->host;
    wo.run_frame = [&host](double real_seconds) { host.run_frame(static_cast<float>(real_seconds)); };
    wo.shown_world = [&host]() -> world& { return host.shown(); };
    wo.record = [&host](draw_list& out, const font& f) { host.record(out, f); };
    demo_mode demo;
    wo.take_input = [&](const input_event& e) { return host.watch_takes(e) || demo.take(e); };
    // The player's bindings; what they stand for comes in as the rest of the input.
    wo.controls = [&host](bool pad, std::string_view name, bool down, const std::function<void(input_event)>& send) {
        host.control(pad ? device::pad : device::keyboard, name, down, send);
    };
    if (cl.demo) {
        demo.begin(w);
        wo.before_frame = [&] {
            if (demo.wants_to_end()) demo.end(w);
            if (demo.menu_reached(w)) {
                std::string why;
                if (!session->use_data_dir(player_dir, &why))
                    w.log.write("demo: " + why + "; playing on without saving");
            }
            demo.play(w);
        };
    }
    const std::size_t lines_before = w.log.total_lines();
    int rc = run_window(w, wo);
    session->host.finish_run();  // closing the window ends the run too
    session->disconnect(2000);
    // A change made in the last frame is on disk before we go.
    if (w.storage) w.store.flush(*w.storage, w.log);
    w.log.set_sink(nullptr);
    if (log_file) std::fclose(log_file);
    say_why_no_window(w, rc, lines_before, log_file != nullptr);
    return rc;
#else
    (void)cl;
    std::fprintf(stderr, "parsec-patrol: built without SDL2, so there is no window; use --headless\n");
    return 2;
#endif
}

} // namespace eng
