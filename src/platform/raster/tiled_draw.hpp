#pragma once
// Repeats a sprite across a region: scrolling backgrounds and tiled strips.
//
// The region is `region` texels wide and tall and is placed by the sprite's
// pivot, the way draw_sprite places the sprite itself; scale, rotation, tint,
// flash and solid_tint mean what they mean there. The picture repeats from
// the region's bottom-left corner, shifted by `uv_offset` in fractions of the
// picture, as a material's texture offset does (+x slides the picture left,
// +y slides it down).
#include "platform/math.hpp"
#include "platform/raster/draw.hpp"
#include "platform/raster/framebuffer.hpp"
#include "platform/sprite.hpp"

namespace eng {

void draw_sprite_tiled(framebuffer& fb, const sprite& s, const sprite_draw& d, vec2 region,
                       vec2 uv_offset);
// What draw_sprite_tiled may write inside `limit`, and a hash of what
// decides those pixels.
footprint tiled_footprint(const sprite& s, const sprite_draw& d, vec2 region, vec2 uv_offset,
                          const pixel_box& limit);

} // namespace eng
