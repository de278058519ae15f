/*
 * One switch-off is scheduled at start; each update then shifts left only an object whose name
 * matches the clone name exactly.
 */
#include "game/hud/destroiobj.hpp"

void destroiobj::start() {
    invoke("apagar", tempo, [this] { object().set_active(false); });
}

void destroiobj::update() {
    if (object().name != "explosaoparticles(Clone)") return;
    eng::vec3 p = object().position();
    p.x -= velocidade_x * w().time.delta;
    object().set_position(p);
}
