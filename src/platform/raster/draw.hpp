#pragma once
// Software raster primitives: sprites (scale, flip, rotation, tint, hit
// flash, solid silhouettes), rectangles, lines and circles.
//
// Coordinates are framebuffer pixels, x right and y down; pixel (x, y)
// covers [x, x+1) x [y, y+1) and is drawn when its centre is inside a shape.
// Colours blend with straight alpha: out = src * a + dst * (1 - a).
// Everything is clipped to the framebuffer and its clip box; odd values
// (NaN, huge sizes) draw nothing rather than fail. Clipping never moves a
// pixel: a shape drawn inside a box gives there exactly what it gives drawn
// whole.
#include <array>
#include <cstdint>

#include "platform/math.hpp"
#include "platform/raster/draw_hash.hpp"
#include "platform/raster/framebuffer.hpp"
#include "platform/sprite.hpp"

namespace eng {

struct pixel_rect {
    float x = 0, y = 0;  // top-left corner
    float w = 0, h = 0;
};

struct sprite_draw {
    vec2 position;            // where the sprite's pivot lands, in pixels
    vec2 scale{1, 1};         // screen pixels per texel; negative flips, 0 draws nothing
    float rotation = 0;       // degrees, counter-clockwise as seen on screen
    color tint = colors::white;  // multiplies the texels; its alpha fades the sprite
    // Both keep each texel's alpha (times the tint's), so edges stay as drawn.
    bool flash = false;       // white silhouette (the hit material); wins over solid_tint
    bool solid_tint = false;  // every texel takes the tint's colour (classic colour mode)
};

rgba8 to_rgba8(color c);

void clear(framebuffer& fb, color c);
void blend_pixel(framebuffer& fb, int x, int y, rgba8 src);
void fill_rect(framebuffer& fb, pixel_rect r, color c);
void draw_rect_outline(framebuffer& fb, pixel_rect r, color c, float thickness = 1);
// The four rectangles draw_rect_outline fills; false when it draws nothing.
bool outline_bands(pixel_rect r, float thickness, std::array<pixel_rect, 4>& bands);
void draw_line(framebuffer& fb, vec2 a, vec2 b, color c);
void fill_circle(framebuffer& fb, vec2 centre, float radius, color c);

void draw_sprite(framebuffer& fb, const sprite& s, const sprite_draw& d);
// The screen-space box a sprite draw covers (before clipping).
pixel_rect sprite_bounds(const sprite& s, const sprite_draw& d);

// The pixels a draw may write inside `limit`, and a hash of everything that
// decides what it writes there (an empty box: it writes nothing).
struct footprint {
    pixel_box box;
    draw_hash hash;
};

// A sprite draw worked out once: where its texels land, how they are
// shaded and the pixels it covers, to be drawn in as many parts as wanted.
struct sprite_plan {
    const sprite* image = nullptr;
    float c = 1, s = 0;              // rotation basis
    float sx = 1, sy = 1;            // pixels per texel
    float pivot_u = 0, pivot_v = 0;  // pivot in texels from the top-left
    vec2 pos;                        // where the pivot lands
    rgba8 tint;                      // as to_rgba8 gives it
    std::uint8_t shading = 0;        // plain, tinted, flash or solid
    pixel_box box;                   // the pixels it may write
};
// False when the draw shows nothing inside `limit`.
bool plan_sprite(const sprite& s, const sprite_draw& d, const pixel_box& limit, sprite_plan& out);
// Of everything that decides the pixels the plan writes.
draw_hash planned_hash(const sprite_plan& p);
// The planned draw inside fb's drawable part (draw_sprite plans and draws).
void draw_planned(framebuffer& fb, const sprite_plan& p);

// The pixels fill_rect, fill_circle and draw_line may write inside `limit`
// (empty for what they do not draw: odd numbers, no size).
pixel_box rect_pixels(pixel_rect r, const pixel_box& limit);
pixel_box circle_pixels(vec2 centre, float radius, const pixel_box& limit);
pixel_box line_pixels(vec2 a, vec2 b, const pixel_box& limit);
// src blended over the pixels of box that lie in fb's drawable part
// (fill_rect is this over rect_pixels).
void fill_pixels(framebuffer& fb, const pixel_box& box, rgba8 src);
void clear(framebuffer& fb, rgba8 c);

} // namespace eng
