#pragma once
// Fades and switches a whole panel: alpha multiplies every element below it;
// with pointer_input off no element below takes touches.
#include "platform/component.hpp"

namespace eng {

struct canvas_group final : component_of<canvas_group> {
    float alpha = 1;
    bool interactable = true;
    bool pointer_input = true;
};

} // namespace eng
