/*
 * Shows a hint panel until its clock runs out, then records it as seen and disables itself; a
 * later start finds that record and hides the panel at once.
 */
#include "game/hud/dica_inicial.hpp"

#include <algorithm>

#include "game/core/run_state.hpp"
#include "game/core/settings_keys.hpp"
#include "game/level/respawinimigos.hpp"
#include "platform/ui/canvas_group.hpp"

void dica_inicial::start() {
    if (w().store.get(keys::dica_vista)) {
        if (eng::scene_object* p = painel.get()) p->set_active(false);
        set_enabled(false);
        return;
    }
    if (eng::scene_object* p = painel.get()) p->set_active(true);
}

void dica_inicial::update() {
    eng::scene_object* p = painel.get();
    if (!p) return;
    tempo += w().time.delta;  // a paused game holds the hint
    // Raising the clock to 7 makes the alpha 0 and closes the hint in this same frame.
    if (run_of(w()).level.ganhoub) tempo = std::max(tempo, duracao);  // it gives way to the won panel
    // Alpha is 1 up to 6.5 seconds, 0.5 at 6.75 and 0 at 7.
    if (auto* g = p->get<eng::canvas_group>()) g->alpha = std::clamp((duracao - tempo) / 0.5f, 0.0f, 1.0f);
    if (tempo >= duracao) fechar();
}

void dica_inicial::fechar() {
    w().store.set(keys::dica_vista, true);
    if (eng::scene_object* p = painel.get()) p->set_active(false);
    set_enabled(false);
}
