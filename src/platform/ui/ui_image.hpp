#pragma once
// A picture or a plain coloured rectangle in an interface.
#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/sprite.hpp"

namespace eng {

struct ui_image final : component_of<ui_image> {
    const sprite* image = nullptr;  // none: a plain rectangle of `tint`
    color tint = colors::white;
    bool pointer_target = true;     // takes touches (blocks those below)
    bool preserve_aspect = true;
    bool solid = false;             // every texel takes the tint's colour (black silhouettes)
};

} // namespace eng
