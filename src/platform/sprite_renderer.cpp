/*
 * Computes a picture's world box from its object's position and scale, its size and its pivot;
 * with no picture, the box is a point.
 */
#include "platform/sprite_renderer.hpp"

#include "platform/scene_object.hpp"

namespace eng {

aabb sprite_renderer::bounds() const {
    vec3 p = object().position();
    if (!image) return {{p.x, p.y}, {p.x, p.y}};
    vec3 s = object().lossy_scale();
    vec2 size = (tile_size.x > 0 && tile_size.y > 0) ? tile_size : image->world_size();
    // Mirroring makes scale negative; fabs keeps extents positive.
    float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
    float left = p.x - w * image->pivot.x, bottom = p.y - h * image->pivot.y;
    return {{left, bottom}, {left + w, bottom + h}};
}

} // namespace eng
