#pragma once
// The building blocks every scene builder shares, under one set of names:
// template roots and children, pictures on a child, colliders from a def.
// Interface blocks (elements, labels, pictures that follow the colour mode,
// buttons) are in hud_ui.hpp.
#include <string>
#include <string_view>

#include "platform/physics.hpp"
#include "platform/sprite_renderer.hpp"
#include "platform/world.hpp"

namespace blocks {

// A template: inert until copied, with its tag and physics layer.
inline eng::scene_object& template_root(eng::world& w, const std::string& name, std::string_view tag, int layer) {
    eng::scene_object& t = w.create_template(name);
    t.tag = tag;
    t.layer = layer;
    return t;
}

// A child of a template is a template too, inert until its root is copied.
inline eng::scene_object& template_child(eng::world& w, eng::scene_object& parent, const std::string& name,
                                         eng::vec3 at = {}, int layer = 0) {
    eng::scene_object& c = w.create_template(name);
    c.set_parent(&parent, false);
    c.local_position = at;
    c.layer = layer;
    return c;
}

// A picture on a template child of its own, so the root's scale (set by
// whoever copies it) and the picture's size stay independent.
inline eng::sprite_renderer& picture_child(eng::world& w, eng::scene_object& parent, const std::string& name,
                                           const eng::sprite_def& look, eng::vec3 scale = {1, 1, 1}) {
    eng::scene_object& c = template_child(w, parent, name);
    c.local_scale = scale;
    return c.add<eng::sprite_renderer>(look);
}

} // namespace blocks
