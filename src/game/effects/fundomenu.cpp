#include "game/effects/fundomenu.hpp"

void fundomenu::update() {
    // The bands are tested on the last frame's x, before moving.
    if (x > 1 && x < 2) speedX = -0.1f;
    if (x > -1 && x < 0) speedX = 0.1f;
    eng::vec3 p = object().position();
    p.x += speedX * w().time.delta;
    object().set_position(p);
    x = p.x;
}
