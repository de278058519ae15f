/*
 * Starts a short off-and-on routine at set intervals and counts the finished ones until the object
 * is switched off.
 */
#include "game/effects/piscatexto.hpp"

namespace {
constexpr float intervalo = 0.5f;
// Used twice per blink: 0.2 + 0.2 = 0.4 s, which fits inside the 0.5 s interval before the next
// one.
constexpr float meia_piscada = 0.2f;
constexpr int piscadas = 4;  // deactivates once more than this many are done
}

void piscatexto::start() { start_routine(piscar()); }

void piscatexto::update() {
    tempo += w().time.delta;
    if (tempo >= intervalo) {
        start_routine(piscar());
        tempo = 0;
    }
    if (piscou > piscadas) object().set_active(false);
}

eng::routine piscatexto::piscar() {
    if (auto* t = texto.get()) t->set_enabled(false);
    co_await eng::wait_seconds(meia_piscada);
    if (auto* t = texto.get()) t->set_enabled(true);
    co_await eng::wait_seconds(meia_piscada);
    ++piscou;
}
