#pragma once
// Draws a sprite at its object's position, scale and rotation.
#include "platform/component.hpp"
#include "platform/material.hpp"
#include "platform/math.hpp"
#include "platform/physics.hpp"
#include "platform/sprite.hpp"

namespace eng {

// What a scene sets on a new sprite renderer, filled with designated
// initialisers; these are the renderer's own fields:
//   o.add<sprite_renderer>(sprite_def{.image = s, .sorting_order = 4});
struct sprite_def {
    const sprite* image = nullptr;
    color tint = colors::white;
    material mat = material::normal;
    int sorting_order = 0;
    bool flip_x = false;
    bool flip_y = false;
    bool solid = false;  // every texel takes the tint's colour (black silhouettes)
    // An effect in its own colours (sparks, blasts): in the classic colour
    // mode it is drawn as a black silhouette at its tint's alpha.
    bool classic_silhouette = false;
    // Repeats the picture across `tile_size` world units, shifted by the
    // texture offset (scrolling backgrounds); zero size draws it once.
    vec2 tile_size{};
};

struct sprite_renderer final : component_of<sprite_renderer>, sprite_def {
    sprite_renderer() = default;
    explicit sprite_renderer(const sprite_def& d) : sprite_def(d) {}

    vec2 texture_offset{};

    // World-space box the picture covers.
    aabb bounds() const;
};

} // namespace eng
