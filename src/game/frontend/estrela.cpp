/*
 * Restarts a scale and alpha animation on each activation, then advances both values by frame
 * time.
 */
#include "game/frontend/estrela.hpp"

void estrela::on_enable() {
    z = 0;
    scale = 2;
}

void estrela::update() {
    float dt = w().time.delta;
    scale -= velocidadescala * dt;
    z += velocidadefade * dt;
    if (auto* img = estrelaimg.get()) img->tint.a = z;
    // From 2 at the default 3 per second, the floor of 1 is reached after a third of a second.
    float s = scale > 1 ? scale : 1;
    object().local_scale = {s, s, s};
}
