#pragma once
// The orthographic camera: 2 * half_height world units tall, centred on its
// object, over a framebuffer of screen_width x screen_height pixels.
#include "platform/component.hpp"
#include "platform/math.hpp"

namespace eng {

constexpr int screen_width = 640;
constexpr int screen_height = 360;

struct camera final : component_of<camera> {
    color background = colors::black;
    float half_height = 5;

    float pixels_per_unit() const { return screen_height / (2 * half_height); }
    // Screen pixels (origin top left, y down) to world units and back.
    vec3 screen_to_world(vec2 screen) const;
    vec2 world_to_screen(vec3 p) const;
};

} // namespace eng
