/*
 * Saves the object's colours and image once in awake, then writes either the classic or the saved
 * look every frame, so a change of the setting shows at the next update. Both steps look up the
 * same optional parts and skip those the object lacks.
 */
#include "game/effects/particula_visual.hpp"

#include "game/core/settings_keys.hpp"
#include "platform/particle_system.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_text.hpp"

namespace {

constexpr eng::color preto = eng::colors::black;
constexpr eng::color invisivel{0, 0, 0, 0};

} // namespace

void particula_visual::awake() {
    // Saving must come first: aplicar may paint the parts black, and guardar would then keep black
    // as the normal colour.
    guardar();
    aplicar();
}

void particula_visual::update() { aplicar(); }

void particula_visual::guardar() {
    eng::scene_object& o = object();
    if (auto* ps = o.get<eng::particle_system>()) grad = ps->start_color;
    // Each part present overwrites the one before, in this order.
    if (auto* r = o.get<eng::sprite_renderer>()) cor_original = r->tint;
    if (auto* t = o.get<eng::ui_text>()) cor_original = t->tint;
    auto* im = o.get<eng::ui_image>();
    // cor_original is shared by renderer, text and image, so with trocar_sprite the image's tint
    // stays out of it.
    if (im && !trocar_sprite) cor_original = im->tint;
    if (trocar_sprite && im) sprite_original = im->image;
}

void particula_visual::aplicar() {
    eng::scene_object& o = object();
    const bool classico = w().store.get(keys::visual_retro);
    auto* ps = o.get<eng::particle_system>();
    auto* r = o.get<eng::sprite_renderer>();
    auto* t = o.get<eng::ui_text>();
    auto* im = o.get<eng::ui_image>();
    if (classico) {
        if (ps) ps->start_color = preto;
        if (r) r->tint = preto;
        if (t) t->tint = preto;
        if (im && !trocar_sprite) im->tint = desativar ? invisivel : preto;
        if (trocar_sprite && im) {
            // Without hud a swapped image keeps its tint in both modes.
            if (hud) im->tint = eng::colors::retro_green;
            im->image = novo_sprite;
        }
    } else {
        if (ps) ps->start_color = grad;
        if (r) r->tint = cor_original;
        if (t) t->tint = cor_original;
        if (im && !trocar_sprite) im->tint = cor_original;
        if (trocar_sprite && im) {
            if (hud) im->tint = eng::colors::white;
            im->image = sprite_original;
        }
    }
}
