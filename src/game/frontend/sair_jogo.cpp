/*
 * Asks whether to quit and ends the program through the platform's quit service. abrir() and
 * fechar() change the shared pop_nick flag and the pop-up's canvas group together; aberto() reads
 * the canvas group because other pop-ups set the flag too.
 */
#include "game/frontend/sair_jogo.hpp"

#include "game/core/run_state.hpp"
#include "game/services/tela_nick.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/services/services.hpp"
#include "platform/ui/canvas_group.hpp"

bool sair_jogo::pode_sair(const eng::world& w) { return w.svc && w.svc->quit; }

bool sair_jogo::aberto() const {
    eng::scene_object* o = pop_sair.get();
    auto* g = o ? o->get<eng::canvas_group>() : nullptr;
    return g && g->pointer_input;
}

void sair_jogo::clique() {
    if (auto* s = object().get<eng::audio_source>()) s->play_one_shot(w().res.clip_at("v2/clique"));
}

void sair_jogo::abrir() {
    // Another pop-up is open, or this one already: the press is ignored.
    if (run_of(w()).pop_nick || !pode_sair(w())) return;
    eng::scene_object* o = pop_sair.get();
    if (!o) return;
    run_of(w()).pop_nick = true;
    clique();
    if (auto* a = o->get<eng::animator>()) a->play("scale_aparecer");
    if (auto* g = o->get<eng::canvas_group>()) g->pointer_input = true;
}

void sair_jogo::fechar() {
    eng::scene_object* o = pop_sair.get();
    // Without the aberto() test, a call while another pop-up is open would clear that one's flag
    // and wake the menu's buttons under it.
    if (!o || !aberto()) return;
    run_of(w()).pop_nick = false;
    clique();
    if (auto* g = o->get<eng::canvas_group>()) g->pointer_input = false;
    if (auto* a = o->get<eng::animator>()) a->play("scale_sair");
}

void sair_jogo::sair() {
    // pode_sair() also guards the pointers followed below.
    if (!aberto() || !pode_sair(w())) return;
    w().log.write("menu: the player quits");
    w().svc->quit->quit();
}
