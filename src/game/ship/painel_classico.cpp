/*
 * Recolours a panel's whole object tree every frame from a list of parts and colours recorded once
 * at waking. Each pass starts from the recorded colour, not from the tint on screen, so leaving
 * the classic mode restores the panel.
 */
#include "game/ship/painel_classico.hpp"

#include "game/core/settings_keys.hpp"
#include "platform/ui/outline.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"

void painel_classico::awake() {
    // A second recording would append every part again, perhaps with classic tints in place of the
    // normal ones.
    if (guardado_) return;
    guardado_ = true;
    guardar(object());
}

void painel_classico::guardar(eng::scene_object& o) {
    for (const auto& c : o.components()) {
        if (auto* i = eng::component_cast<eng::ui_image>(c.get())) cores_.push_back({i->self_ref<eng::component>(), i->tint});
        else if (auto* t = eng::component_cast<eng::ui_text>(c.get())) cores_.push_back({t->self_ref<eng::component>(), t->tint});
        else if (auto* l = eng::component_cast<eng::outline>(c.get())) cores_.push_back({l->self_ref<eng::component>(), l->tint});
    }
    for (int i = 0; i < o.child_count(); ++i)
        if (eng::scene_object* k = o.child(i)) guardar(*k);
}

void painel_classico::update() {
    const bool classico = w().store.get(keys::visual_retro);
    for (const cor_guardada& g : cores_) {
        eng::color cor = g.cor;
        eng::component* parte = g.parte.get();
        if (auto* i = eng::component_cast<eng::ui_image>(parte)) {
            // A recorded alpha of 0.6 fails the test and keeps its colour; at 1 a part with a
            // picture turns black and a bare box green.
            if (classico && g.cor.a >= 1) cor = i->image ? eng::colors::black : eng::colors::retro_green;
            i->tint = cor;
        } else if (auto* t = eng::component_cast<eng::ui_text>(parte)) {
            t->tint = classico ? eng::colors::black : cor;
            t->shadow = !classico;
        } else if (auto* l = eng::component_cast<eng::outline>(parte)) {
            l->tint = classico ? eng::colors::black : cor;
        }
    }
}
