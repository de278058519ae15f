/*
 * Adds up frame time and fires the animator's trigger once the interval is reached.
 */
#include "game/frontend/logo.hpp"

namespace {
constexpr float intervalo = 4;
}

void logo::update() {
    tempo += w().time.delta;
    if (tempo >= intervalo) {
        if (eng::animator* a = animator.get()) a->set_trigger("logo");
        tempo = 0;
    }
}
