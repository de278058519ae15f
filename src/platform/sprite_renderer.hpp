#pragma once
// Draws a sprite at its object's position, scale and rotation.
#include "platform/component.hpp"
#include "platform/material.hpp"
#include "platform/math.hpp"
#include "platform/physics.hpp"
#include "platform/sprite.hpp"

namespace eng {

struct sprite_renderer final : component_of<sprite_renderer> {
    const sprite* image = nullptr;
    color tint = colors::white;
    material mat = material::normal;
    int sorting_order = 0;
    bool flip_x = false;
    bool flip_y = false;
    bool solid = false;  // every texel takes the tint's colour (black silhouettes)
    // Repeats the picture across `tile_size` world units, shifted by the
    // texture offset (scrolling backgrounds); zero size draws it once.
    vec2 tile_size{};
    vec2 texture_offset{};

    // World-space box the picture covers.
    aabb bounds() const;
};

} // namespace eng
