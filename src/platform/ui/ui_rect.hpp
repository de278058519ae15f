#pragma once
// Placement of an interface element in canvas units. The canvas is the
// framebuffer: one canvas unit is one pixel of the 640x360 picture, y up.
// The element's pivot sits at (anchor within the parent's rect) + its
// object's local position; its size is scaled by the object's scale.
#include "platform/component.hpp"
#include "platform/math.hpp"

namespace eng {

struct ui_box {
    vec2 min, max;  // canvas units, y up, origin bottom left
    bool contains(vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    vec2 size() const { return max - min; }
};

struct ui_rect final : component_of<ui_rect> {
    vec2 anchor{0.5f, 0.5f};
    vec2 pivot{0.5f, 0.5f};
    vec2 size{100, 30};
    bool stretch = false;  // fill the parent's rect (backdrops, full-screen panels)

    ui_box box() const;    // the element's rect on the canvas
};

} // namespace eng
