#pragma once
// The classic colour mode for the ship's own pictures: black on the green
// background, the art's own colours otherwise. Applies to every sprite
// renderer, interface image and particle system of an object and its
// children, so a template's look follows the mode without a second set of art.
#include "platform/particle_system.hpp"
#include "platform/scene_object.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/ui/ui_image.hpp"

inline void tingir_classico(eng::scene_object& o, bool classico) {
    const eng::color cor = classico ? eng::colors::black : eng::colors::white;
    for (const auto& c : o.components()) {
        if (auto* r = eng::component_cast<eng::sprite_renderer>(c.get())) r->tint = cor;
        else if (auto* i = eng::component_cast<eng::ui_image>(c.get()); i && i->image) i->tint = cor;
        else if (auto* p = eng::component_cast<eng::particle_system>(c.get())) p->start_color = cor;
    }
    for (int i = 0; i < o.child_count(); ++i)
        if (eng::scene_object* k = o.child(i)) tingir_classico(*k, classico);
}
