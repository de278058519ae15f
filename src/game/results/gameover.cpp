/*
 * Moves the logo by its speed and picks its picture again each frame.
 */
#include "game/results/gameover.hpp"

#include "game/core/settings_keys.hpp"

namespace {
constexpr float parada_y = 2.5f;
}

void gameover::update() {
    const float dt = w().time.delta;
    eng::vec3 p = object().position();
    x = p.x + speedX * dt;
    y = p.y + speedY * dt;
    object().set_position({x, y, p.z});
    // Tested after the move, so the logo can rest up to one frame's fall below the limit.
    if (y <= parada_y) speedY = 0;
    if (eng::sprite_renderer* r = logo.get()) r->image = w().store.get(keys::visual_retro) ? retro : colorido;
}
