/*
 * Hides `botoes` once, then subtracts speed times frame time every update, so speedX -5 adds 5
 * units per second to x.
 */
#include "game/hud/passoufase.hpp"

void passoufase::start() {
    if (eng::scene_object* b = botoes.get()) b->set_active(false);
}

void passoufase::update() {
    const float dt = w().time.delta;
    eng::vec3 p = object().position();
    x = p.x - speedX * dt;
    y = p.y - speedY * dt;
    object().set_position({x, y, p.z});
}
