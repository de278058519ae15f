#include "platform/raster/tiled_draw.hpp"

#include "platform/raster/shading.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace eng {

namespace {

using raster::blend;
using raster::coord_limit;
using raster::div255;
using raster::u8;
using raster::centre_box;
using raster::rotation_basis;
using raster::shade;
using raster::texel_shader;
using raster::with_shade;

constexpr float region_limit = 1 << 16;  // texels; wider regions are damaged data

// a mod m in [0, m).
inline float wrap(float a, float m) {
    float r = std::fmod(a, m);
    if (r < 0) r += m;
    return r >= m ? 0 : r;
}

struct tiling {
    float c = 1, s = 0, sx = 1, sy = 1;
    float pu = 0, pv = 0;          // pivot in region texels from the top-left
    float rw = 0, rh = 0;          // region size in texels
    float shift_x = 0, shift_y = 0;  // texture offset in texels
    int w = 0, h = 0;
    vec2 pos;

    // Region texel (from the top-left) to the picture's column and row.
    int column(float u) const { return std::min(w - 1, static_cast<int>(wrap(u + shift_x, static_cast<float>(w)))); }
    int row(float v) const {
        float from_bottom = wrap(rh - v + shift_y, static_cast<float>(h));
        return std::clamp(h - 1 - static_cast<int>(from_bottom), 0, h - 1);
    }
    vec2 forward(float u, float v) const {
        float lx = (u - pu) * sx, ly = (v - pv) * sy;
        return {pos.x + lx * c + ly * s, pos.y - lx * s + ly * c};
    }
};


// Without rotation every column and row maps on its own: two small tables
// instead of a division and two wraps per pixel. A row that only copied
// opaque texels is the same for every screen row showing the same texel
// row, so those rows are copied whole (a scaled-up background is mostly
// such rows).
void draw_axis_aligned(framebuffer& fb, const sprite& sp, const tiling& t, const texel_shader& sh,
                       int x0, int x1, int y0, int y1) {
    const int n = x1 - x0;
    std::vector<int> cols(static_cast<std::size_t>(n), -1);
    bool full_span = true;
    for (int x = x0; x < x1; ++x) {
        float u = (x + 0.5f - t.pos.x) * t.c / t.sx + t.pu;
        if (u >= 0 && u < t.rw) cols[static_cast<std::size_t>(x - x0)] = t.column(u);
        else full_span = false;
    }
    const int* col = cols.data();
    int copied_row = -1;           // texel row whose screen row can be copied
    const rgba8* copy_from = nullptr;
    for (int y = y0; y < y1; ++y) {
        float v = (y + 0.5f - t.pos.y) * t.c / t.sy + t.pv;
        if (!(v >= 0 && v < t.rh)) continue;
        int row = t.row(v);
        rgba8* dst = &fb.at(x0, y);
        if (row == copied_row) {
            std::copy(copy_from, copy_from + n, dst);
            continue;
        }
        const rgba8* src = &sp.pixels[static_cast<std::size_t>(row) * sp.width];
        bool opaque = true;
        with_shade(sh, [&]<shade M>() {
            for (int i = 0; i < n; ++i) {
                if (col[i] < 0) continue;
                rgba8 texel = src[col[i]];
                if constexpr (M == shade::plain) opaque &= texel.a == 255;
                sh.apply<M>(dst[i], texel);
            }
        });
        bool copyable = sh.mode == shade::plain && opaque && full_span;
        copied_row = copyable ? row : -1;
        copy_from = copyable ? dst : nullptr;
    }
}

void draw_rotated(framebuffer& fb, const sprite& sp, const tiling& t, const texel_shader& sh,
                  int x0, int x1, int y0, int y1) {
    with_shade(sh, [&]<shade M>() {
        for (int y = y0; y < y1; ++y) {
            float dy = y + 0.5f - t.pos.y;
            rgba8* dst = &fb.at(0, y);
            for (int x = x0; x < x1; ++x) {
                float dx = x + 0.5f - t.pos.x;
                float u = (dx * t.c - dy * t.s) / t.sx + t.pu;
                float v = (dx * t.s + dy * t.c) / t.sy + t.pv;
                if (!(u >= 0 && u < t.rw && v >= 0 && v < t.rh)) continue;
                sh.apply<M>(dst[x], sp.at(t.column(u), t.row(v)));
            }
        }
    });
}

// False when the draw shows nothing (odd numbers, a damaged picture).
bool make_tiling(const sprite& sp, const sprite_draw& d, vec2 region, vec2 uv_offset, tiling& t) {
    if (sp.width <= 0 || sp.height <= 0) return false;
    if (sp.pixels.size() != static_cast<std::size_t>(sp.width) * sp.height) return false;
    for (float v : {d.position.x, d.position.y, d.scale.x, d.scale.y, d.rotation, region.x, region.y,
                    uv_offset.x, uv_offset.y, sp.pivot.x, sp.pivot.y})
        if (!std::isfinite(v)) return false;
    if (d.scale.x == 0 || d.scale.y == 0) return false;
    if (!(region.x > 0 && region.y > 0 && region.x < region_limit && region.y < region_limit)) return false;
    rotation_basis(d.rotation, t.c, t.s);
    t.sx = d.scale.x;
    t.sy = d.scale.y;
    t.rw = region.x;
    t.rh = region.y;
    t.pu = sp.pivot.x * region.x;
    t.pv = (1 - sp.pivot.y) * region.y;
    t.w = sp.width;
    t.h = sp.height;
    // Offsets only matter modulo one picture; wrapping first keeps precision.
    t.shift_x = wrap(uv_offset.x, 1.0f) * static_cast<float>(sp.width);
    t.shift_y = wrap(uv_offset.y, 1.0f) * static_cast<float>(sp.height);
    t.pos = d.position;
    return true;
}

pixel_box tiling_pixels(const tiling& t, const pixel_box& limit) {
    vec2 corners[4] = {t.forward(0, 0), t.forward(t.rw, 0), t.forward(0, t.rh), t.forward(t.rw, t.rh)};
    float bx0 = corners[0].x, bx1 = bx0, by0 = corners[0].y, by1 = by0;
    for (const vec2& p : corners) {
        bx0 = std::min(bx0, p.x);
        bx1 = std::max(bx1, p.x);
        by0 = std::min(by0, p.y);
        by1 = std::max(by1, p.y);
    }
    return centre_box(bx0, bx1, by0, by1, limit);
}

} // namespace

void draw_sprite_tiled(framebuffer& fb, const sprite& sp, const sprite_draw& d, vec2 region,
                       vec2 uv_offset) {
    tiling t;
    if (!fb.valid() || !make_tiling(sp, d, region, uv_offset, t)) return;
    texel_shader sh(d);
    if (sh.ta == 0) return;
    const pixel_box b = tiling_pixels(t, fb.drawable());
    if (b.empty()) return;
    if (t.s == 0) draw_axis_aligned(fb, sp, t, sh, b.x0, b.x1, b.y0, b.y1);
    else draw_rotated(fb, sp, t, sh, b.x0, b.x1, b.y0, b.y1);
}

footprint tiled_footprint(const sprite& sp, const sprite_draw& d, vec2 region, vec2 uv_offset,
                          const pixel_box& limit) {
    tiling t;
    if (!make_tiling(sp, d, region, uv_offset, t)) return {};
    texel_shader sh(d);
    if (sh.ta == 0) return {};
    footprint f{tiling_pixels(t, limit), {}};
    if (f.box.empty()) return {};
    f.hash.add_picture(sp);
    f.hash.add(sh.tr, sh.tg, sh.tb, sh.ta, static_cast<int>(sh.mode));
    f.hash.add(t.c, t.s, t.sx, t.sy, t.pu, t.pv, t.rw, t.rh);
    f.hash.add(t.shift_x, t.shift_y, t.pos.x, t.pos.y);
    return f;
}

} // namespace eng
