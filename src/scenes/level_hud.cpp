// The in-level HUD and its panels; filled in by the HUD work.
#include "scenes/level_scene.hpp"

void add_level_hud(eng::world& w, level_scene& s) {
    (void)w;
    (void)s;
}
