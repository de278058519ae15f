/*
 * Shows the watch button only while the viewer has a best run, and on a press clicks and starts
 * that run.
 */
#include "game/frontend/assistir_recorde.hpp"

#include "game/core/run_state.hpp"
#include "game/services/tela_nick.hpp"
#include "platform/audio_source.hpp"
#include "platform/services/services.hpp"

bool assistir_recorde::tem_recorde(eng::world& w) {
    return w.svc && w.svc->viewer && w.svc->viewer->has_best_run();
}

void assistir_recorde::start() {
    // Runs are kept only when one ends, never while the menu is up.
    if (eng::scene_object* b = bt_assistir.get()) b->set_active(tem_recorde(w()));
}

void assistir_recorde::assistir() {
    // tem_recorde also establishes that `svc` and `viewer` exist, which the last line relies on.
    if (run_of(w()).pop_nick || !tem_recorde(w())) return;
    if (auto* s = object().get<eng::audio_source>()) s->play_one_shot(w().res.clip_at("v2/clique"));
    w().svc->viewer->watch_best_run();
}
