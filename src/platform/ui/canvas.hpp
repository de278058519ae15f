#pragma once
// Root of an interface: its children are drawn over the world, canvases in
// sorting order, elements in hierarchy order (later on top).
#include "platform/component.hpp"

namespace eng {

struct canvas final : component_of<canvas> {
    int sorting_order = 0;
    bool pointer_input = true;  // off: touches pass through this canvas
};

} // namespace eng
