/*
 * Blinks a renderer with short routines started by a timer, and counts the finished ones to know
 * when to stop.
 */
#include "game/ship/piscarpesonagem.hpp"

void piscarpesonagem::start() { start_routine(piscar()); }

void piscarpesonagem::update() {
    tempo += w().time.delta;
    if (tempo >= 0.5f) {
        start_routine(piscar());
        tempo = 0;
    }
    // The fifth blink begins near 2.0 s and ends near 2.4 s, before the timer would start a sixth.
    if (piscou > 4) {
        piscou = 0;
        set_enabled(false);
    }
}

eng::routine piscarpesonagem::piscar() {
    if (eng::sprite_renderer* r = personagem.get()) r->set_enabled(false);
    co_await eng::wait_seconds(0.2f);
    if (eng::sprite_renderer* r = personagem.get()) r->set_enabled(true);
    co_await eng::wait_seconds(0.2f);
    ++piscou;
}
