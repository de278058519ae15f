#pragma once
// Walks interfaces in drawing order and finds the element under a touch.
#include <vector>

#include "platform/math.hpp"

namespace eng {

class world;
class scene_object;

// Every active element under an active canvas, in the order they are drawn
// (canvases by sorting order, then hierarchy order: parents before children).
void ui_draw_order(const world& w, std::vector<scene_object*>& out);

// The topmost element under the canvas point that takes touches, or null.
scene_object* ui_hit(const world& w, vec2 canvas_point);

// False when a canvas group above the element (or on it) is not interactable.
bool ui_interactable(const scene_object& element);

// Product of the canvas-group alphas from the element up to its canvas.
float ui_group_alpha(const scene_object& element);

inline vec2 screen_to_canvas(vec2 screen, float screen_h) { return {screen.x, screen_h - screen.y}; }

} // namespace eng
