/*
 * Repaints a level button each frame on top of the state controlefases has set. The padlock
 * follows the level state in both colour modes, while the classic palette is laid on only when
 * that mode is stored as on. It must run after controlefases, whose own writes would otherwise
 * win.
 */
#include "game/frontend/aparencia_fase.hpp"

#include "game/core/settings_keys.hpp"
#include "platform/ui/ui_text.hpp"

namespace {

constexpr eng::color preto_fraco{0, 0, 0, 0.3f};

void pintar(eng::ui_image* im, eng::color c) {
    if (im) im->tint = c;
}

} // namespace

void aparencia_fase::update() {
    controlefases* c = nivel.get();
    if (!c) return;
    const bool classico_on = w().store.get(keys::visual_retro);
    if (eng::scene_object* l = cadeado.get()) {
        l->set_active(c->fase == 0);
        if (auto* im = l->get<eng::ui_image>()) im->tint = classico_on ? eng::colors::black : eng::colors::white;
    }
    if (classico_on) classico(*c);
}

void aparencia_fase::classico(controlefases& c) {
    eng::ui_image* face = c.fundobt.get();
    eng::ui_text* numero = c.txtfase.get();
    eng::ui_image* estrelas[] = {c.estrela1.get(), c.estrela2.get(), c.estrela3.get()};
    // controlefases has already hidden the stars and number of a locked button, so only the face
    // needs paint.
    if (c.fase == 0) {
        pintar(face, preto_fraco);
        return;
    }
    if (c.fase == 1) {
        // piscarfase's cycle, its two halves as two strengths of black.
        const piscarfase* p = c.piscar.get();
        // A tempo of 0.6 gives full black and 0.4 gives 0.8; a missing or disabled blink also
        // gives 0.8.
        const bool segunda_metade = p && p->enabled() && p->tempo > 0.5f;
        pintar(face, {0, 0, 0, segunda_metade ? 1.0f : 0.8f});
        if (numero) numero->tint = eng::colors::retro_green;
        for (eng::ui_image* s : estrelas) pintar(s, preto_fraco);
        return;
    }
    if (c.fase != 2 || c.estrelas < 1 || c.estrelas > 3) return;
    if (face) {
        // Replaced every frame, because controlefases puts its own sprite and green back in each
        // update.
        face->image = w().res.sprite_at("painel_moldura");
        face->tint = eng::colors::white;
    }
    if (numero) numero->tint = eng::colors::black;
    for (int i = 0; i < 3; ++i) pintar(estrelas[i], i < c.estrelas ? eng::colors::black : preto_fraco);
}
