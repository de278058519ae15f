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

// A new interface element: where it sits under its parent and its rect,
// filled with designated initialisers (the scene blocks' element() makes
// the object):
//   element(w, panel, "titulo", {.anchor = {0.5f, 1}, .at = {0, -30}, .size = {300, 40}});
struct ui_element_def {
    vec2 anchor{0.5f, 0.5f};  // point of the parent's rect it hangs from
    vec2 pivot{0.5f, 0.5f};   // point of its own rect placed there
    vec2 at{};                // local position: canvas units from the anchor
    vec2 size{100, 30};
    bool stretch = false;     // fill the parent's rect (backdrops, full-screen panels)
};

struct ui_rect final : component_of<ui_rect> {
    ui_rect() = default;
    explicit ui_rect(const ui_element_def& d)
        : anchor(d.anchor), pivot(d.pivot), size(d.size), stretch(d.stretch) {}

    vec2 anchor{0.5f, 0.5f};
    vec2 pivot{0.5f, 0.5f};
    vec2 size{100, 30};
    bool stretch = false;  // fill the parent's rect (backdrops, full-screen panels)

    ui_box box() const;    // the element's rect on the canvas
};

} // namespace eng
