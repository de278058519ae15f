#pragma once
// Walks interfaces in drawing order and finds the element under a touch.
#include <vector>

#include "platform/math.hpp"
#include "platform/ui/ui_rect.hpp"

namespace eng {

class world;
class scene_object;

// Every active element under an active canvas, in the order they are drawn
// (canvases by sorting order, then hierarchy order: parents before children).
void ui_draw_order(const world& w, std::vector<scene_object*>& out);

// The least a control a finger uses spans to a touch, in canvas units: 7 mm
// (44 CSS pixels) on a phone of 844 x 390 CSS pixels, where the 640 x 360
// canvas is shown 1.08 CSS pixels a unit. A smaller control (a close cross,
// a row's watch button) keeps its picture and takes touches this far round
// its middle.
inline constexpr float finger_size = 41;

// The element under the canvas point that takes touches, or null: the
// topmost whose own box holds the point; but where that one is no control
// (a backdrop, a panel's face), a control above it whose finger-sized reach
// holds the point takes it instead, the nearest first.
scene_object* ui_hit(const world& w, vec2 canvas_point);

// An element's box grown, where it is smaller, to finger_size round its middle.
ui_box finger_reach(const ui_box& box);

// False when a canvas group above the element (or on it) is not interactable.
bool ui_interactable(const scene_object& element);
// Whether a tap at the middle of the element would reach it: the topmost
// there that takes touches, and interactable. Keys that stand for a
// button work where its tap would.
bool ui_reachable(const world& w, const scene_object* element);

// Product of the canvas-group alphas from the element up to its canvas.
float ui_group_alpha(const scene_object& element);

inline vec2 screen_to_canvas(vec2 screen, float screen_h) { return {screen.x, screen_h - screen.y}; }

} // namespace eng
