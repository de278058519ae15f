/*
 * Adds speedX times the frame time to x every frame, without limit.
 */
#include "game/effects/movimentopagina.hpp"

void movimentopagina::update() {
    eng::vec3 p = object().position();
    p.x += speedX * w().time.delta;
    object().set_position(p);
    x = p.x;
}
