// The level director and its scenery; filled in by the campaign work.
#include "scenes/level_scene.hpp"

void add_level_director(eng::world& w, level_scene& s) {
    (void)w;
    (void)s;
}
