#pragma once
// A coloured outline drawn around an element's picture or text.
#include "platform/component.hpp"
#include "platform/math.hpp"

namespace eng {

struct outline final : component_of<outline> {
    color tint = colors::white;
    int thickness = 2;  // canvas units
};

} // namespace eng
