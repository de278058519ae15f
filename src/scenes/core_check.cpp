// Runs the sandbox scene for a number of frames at a fixed step and lists
// every object with its position, one per line, so that two builds of the
// core can be compared.
#include "scenes/core_check.hpp"

#include <cstdio>

#include "game/game.hpp"
#include "platform/world.hpp"

namespace eng {

std::string core_check_dump(int frames) {
    world w;
    install_game(w, install_options{.load_assets = false});
    w.load_scene_now("sandbox");
    for (int i = 0; i < frames; ++i) w.run_frame(1.0f / 60);
    std::string out;
    char line[256];
    w.for_each_object([&](scene_object& o) {
        vec3 p = o.position();
        std::snprintf(line, sizeof line, "%s %d %.6f %.6f %.6f\n", o.name.c_str(),
                      o.active_in_hierarchy() ? 1 : 0, p.x, p.y, p.z);
        out += line;
    });
    std::snprintf(line, sizeof line, "frames %d objects %zu routines %zu\n", frames, w.object_count(),
                  w.routine_count());
    out += line;
    return out;
}

} // namespace eng
