#include "game/enemies/pontos_inimigo.hpp"

#include "game/core/run_state.hpp"
#include "game/ship/personagem.hpp"
#include "platform/ui/ui_text.hpp"

// Drawn in its colours from the frame it appears in, before its first update.
void pontos_inimigo::on_enable() {
    idade_ = 0;
    pintar(0);
}

void pontos_inimigo::pintar(float t) {
    auto* txt = object().get_in_children<eng::ui_text>();
    if (!txt) return;
    eng::color c = run_of(w()).ship.visual_retro ? eng::colors::black : cor;
    // Holds for the first half, then fades out.
    c.a = t < 0.5f ? 1 : 1 - (t - 0.5f) * 2;
    txt->tint = c;
    txt->shadow = !run_of(w()).ship.visual_retro;
}

void pontos_inimigo::update() {
    eng::scene_object& o = object();
    idade_ += w().time.delta;
    o.local_position.y += velocidade * w().time.delta;
    float t = duracao > 0 ? std::min(idade_ / duracao, 1.0f) : 1;
    pintar(t);
    if (t < 1) return;
    if (devolver) o.set_active(false);
    else w().destroy(o);
}
