/*
 * Assembles campaign level 1 by passing one level_scene through three builders in turn.
 */
#include "scenes/level_scene.hpp"

void build_fase1_scene(eng::world& w) {
    level_scene s;
    s.level = 1;
    s.campaign = true;
    build_level_base(w, s);
    add_level_director(w, s);
    add_level_hud(w, s);
}
