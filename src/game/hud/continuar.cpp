/*
 * Converts the position to world units through `unidade`, moves it by speed times frame time and
 * converts it back.
 */
#include "game/hud/continuar.hpp"

namespace {
constexpr float parada_y = -1.2f;
}

void continuar::update() {
    // A zero or negative `unidade` counts as 1, which keeps the divisions below defined.
    const float k = unidade > 0 ? unidade : 1;
    const float dt = w().time.delta;
    eng::vec3 p = object().position();
    x = p.x / k + speedX * dt;
    y = p.y / k + speedY * dt;
    if (y >= parada_y) speedY = 0;
    object().set_position({x * k, y * k, p.z});
}
