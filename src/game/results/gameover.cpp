#include "game/results/gameover.hpp"

namespace {
constexpr float parada_y = 2.5f;
}

void gameover::update() {
    const float dt = w().time.delta;
    eng::vec3 p = object().position();
    x = p.x + speedX * dt;
    y = p.y + speedY * dt;
    object().set_position({x, y, p.z});
    if (y <= parada_y) speedY = 0;
    if (eng::sprite_renderer* r = logo.get()) r->image = w().store.get_int("visual_retro") == 1 ? retro : colorido;
}
