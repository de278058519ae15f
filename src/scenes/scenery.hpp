#pragma once
// The campaign's scenery: drifting star and dust layers and the backdrops
// of levels 3 to 6, each in a normal and a classic look. The level director
// switches them per level and colour mode; this only makes them and puts
// them in the director's fields.
#include "platform/world.hpp"

class respawinimigos;

void add_scenery(eng::world& w, respawinimigos& d);
