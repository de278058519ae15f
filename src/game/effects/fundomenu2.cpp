/*
 * Moves the object by its speed each frame and zeroes speedY once y reaches altura_final.
 */
#include "game/effects/fundomenu2.hpp"

namespace {
constexpr float altura_final = -3.8f;
}

void fundomenu2::update() {
    eng::vec3 p = object().position();
    float dt = w().time.delta;
    p.x += speedX * dt;
    p.y += speedY * dt;
    object().set_position(p);
    x = p.x;
    y = p.y;
    if (y >= altura_final) speedY = 0;
}
