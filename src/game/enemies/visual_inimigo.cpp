/*
 * Recolours the object when the ship's colour mode differs from the one last applied; otherwise a
 * frame ends at the comparison.
 */
#include "game/enemies/visual_inimigo.hpp"

#include "game/core/run_state.hpp"
#include "game/ship/personagem.hpp"
#include "game/ship/visual_classico.hpp"

void visual_inimigo::update() {
    int modo = run_of(w()).ship.visual_retro ? 1 : 0;
    if (modo == aplicado_) return;
    tingir_classico(object(), modo == 1);
    aplicado_ = modo;
}
