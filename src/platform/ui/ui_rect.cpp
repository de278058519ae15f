/*
 * Turns anchor, pivot and size into a canvas rectangle, climbing through each parent that also has
 * a ui_rect and starting from the whole screen otherwise.
 */
#include "platform/ui/ui_rect.hpp"

#include "platform/camera.hpp"
#include "platform/scene_object.hpp"

namespace eng {

ui_box ui_rect::box() const {
    const scene_object& o = object();
    ui_box parent{{0, 0}, {static_cast<float>(screen_width), static_cast<float>(screen_height)}};
    float parent_scale_x = 1, parent_scale_y = 1;
    if (scene_object* p = o.parent()) {
        if (auto* pr = p->get<ui_rect>()) {
            parent = pr->box();
            vec3 ps = p->lossy_scale();
            parent_scale_x = ps.x;
            parent_scale_y = ps.y;
        }
    }
    if (stretch) return parent;
    vec2 ps = parent.size();
    vec2 at{parent.min.x + anchor.x * ps.x + o.local_position.x * parent_scale_x,
            parent.min.y + anchor.y * ps.y + o.local_position.y * parent_scale_y};
    vec3 s = o.lossy_scale();
    float w = size.x * s.x, h = size.y * s.y;
    // With a 640 wide parent, anchor and pivot 0.5, no offset and width 100, x runs from 270 to
    // 370.
    vec2 lo{at.x - pivot.x * w, at.y - pivot.y * h};
    vec2 hi{lo.x + w, lo.y + h};
    // A negative scale swaps lo and hi; contains() needs them ordered.
    return {{std::min(lo.x, hi.x), std::min(lo.y, hi.y)}, {std::max(lo.x, hi.x), std::max(lo.y, hi.y)}};
}

} // namespace eng
