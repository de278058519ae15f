#include "app/window_main.hpp"

#include <cstdio>

#include "app/data_dir.hpp"
#include "app/game_session.hpp"
#include "game/bot/autopilot.hpp"
#include "game/core/settings_keys.hpp"
#include "game/game.hpp"

#if PP_HAVE_SDL2
#include "app/sdl_frontend.hpp"
#endif

namespace eng {

int run_window_main(const command_line& cl) {
#if PP_HAVE_SDL2
    session_options so;
    so.data_dir = cl.data_dir.empty() ? default_data_dir() : cl.data_dir;
    std::string error;
    auto session = game_session::open(so, &error);
    if (!session) {
        print_error(error);
        return 2;
    }
    world& w = session->w;
    std::string scene = cl.scene.empty() ? start_scene_name() : cl.scene;
    if (!w.has_scene(scene)) {
        print_error("unknown scene \"" + scene + "\"");
        return 2;
    }
    w.log.set_sink([](std::string_view line) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    for (const std::string& line : w.log.lines()) std::fprintf(stderr, "%s\n", line.c_str());
    w.random.reseed(cl.seed);
    window_options wo;
    wo.scene = scene;
    wo.fullscreen = cl.fullscreen;
    wo.report_path = cl.report_file;
    wo.classic_mode = [&w] { return w.store.get(keys::visual_retro); };
    // Attract mode: the autopilot plays, from the end screens back to the menu.
    autopilot demo(autopilot_options{.loop = true});
    if (cl.demo) wo.before_frame = [&] { demo.play(w); };
    int rc = run_window(w, wo);
    // A change made in the last frame is on disk before we go.
    if (w.storage) w.store.flush(*w.storage, w.log);
    w.log.set_sink(nullptr);
    return rc;
#else
    (void)cl;
    std::fprintf(stderr, "parsec-patrol: built without SDL2, so there is no window; use --headless\n");
    return 2;
#endif
}

} // namespace eng
