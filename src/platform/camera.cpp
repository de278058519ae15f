/*
 * Converts between screen pixels and world units around the camera object's position.
 */
#include "platform/camera.hpp"

#include "platform/scene_object.hpp"

namespace eng {

vec3 camera::screen_to_world(vec2 s) const {
    vec3 c = object().position();
    float ppu = pixels_per_unit();
    // World y grows upward, hence the flipped subtraction. At half_height 5 a unit is 36 pixels.
    return {c.x + (s.x - screen_width * 0.5f) / ppu, c.y + (screen_height * 0.5f - s.y) / ppu, 0};
}

vec2 camera::world_to_screen(vec3 p) const {
    vec3 c = object().position();
    float ppu = pixels_per_unit();
    return {screen_width * 0.5f + (p.x - c.x) * ppu, screen_height * 0.5f - (p.y - c.y) * ppu};
}

} // namespace eng
