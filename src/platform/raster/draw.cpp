// Software raster primitives.
//   [SECTION] helpers  finite checks (blending, shading, spans: shading.hpp)
//   [SECTION] mapping  where a sprite's texels land on screen
//   [SECTION] shapes   clear, fill_rect, draw_rect_outline, draw_line, fill_circle
//   [SECTION] sprites  axis-aligned and rotated sprite drawing
#include "platform/raster/draw.hpp"

#include "platform/raster/shading.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace eng {

namespace {

// ============================================================================
// [SECTION] helpers
// ============================================================================

using raster::blend;
using raster::coord_limit;
using raster::div255;
using raster::u8;
using raster::centre_box;
using raster::rotation_basis;
using raster::shade;
using raster::texel_shader;
using raster::with_shade;

bool finite_all(float a, float b, float c = 0, float d = 0) {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// ============================================================================
// [SECTION] mapping
// ============================================================================

// Where a sprite texel lands and back again.
struct sprite_mapping {
    float c = 1, s = 0;          // rotation basis
    float sx = 1, sy = 1;        // pixels per texel
    float pivot_u = 0, pivot_v = 0;  // pivot in texels from the top-left
    vec2 pos;

    vec2 forward(float u, float v) const {
        float lx = (u - pivot_u) * sx;
        float ly = (v - pivot_v) * sy;
        return {pos.x + lx * c + ly * s, pos.y - lx * s + ly * c};
    }
};

bool make_mapping(const sprite& sp, const sprite_draw& d, sprite_mapping& m) {
    if (sp.width <= 0 || sp.height <= 0) return false;
    if (sp.pixels.size() != static_cast<std::size_t>(sp.width) * sp.height) return false;
    if (!finite_all(d.position.x, d.position.y, d.scale.x, d.scale.y)) return false;
    if (!finite_all(d.rotation, sp.pivot.x, sp.pivot.y)) return false;
    if (d.scale.x == 0 || d.scale.y == 0) return false;
    rotation_basis(d.rotation, m.c, m.s);
    m.sx = d.scale.x;
    m.sy = d.scale.y;
    m.pivot_u = sp.pivot.x * sp.width;
    m.pivot_v = (1 - sp.pivot.y) * sp.height;
    m.pos = d.position;
    return true;
}

// The texel column of screen column x and the texel row of screen row y
// of an unturned sprite, -1 outside it.
int texel_column(const sprite& sp, const sprite_mapping& m, int x) {
    float u = (x + 0.5f - m.pos.x) * (m.c / m.sx) + m.pivot_u;
    return u >= 0 && u < sp.width ? static_cast<int>(u) : -1;
}

int texel_row(const sprite& sp, const sprite_mapping& m, int y) {
    float v = (y + 0.5f - m.pos.y) * (m.c / m.sy) + m.pivot_v;
    return v >= 0 && v < sp.height ? static_cast<int>(v) : -1;
}

pixel_rect mapped_bounds(const sprite& sp, const sprite_mapping& m) {
    vec2 corners[4] = {m.forward(0, 0), m.forward(static_cast<float>(sp.width), 0),
                       m.forward(0, static_cast<float>(sp.height)),
                       m.forward(static_cast<float>(sp.width), static_cast<float>(sp.height))};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const vec2& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

pixel_box mapped_pixels(const sprite& sp, const sprite_mapping& m, const pixel_box& limit) {
    const pixel_rect r = mapped_bounds(sp, m);
    return centre_box(r.x, r.x + r.w, r.y, r.y + r.h, limit);
}

} // namespace

pixel_box rect_pixels(pixel_rect r, const pixel_box& limit) {
    if (!finite_all(r.x, r.y, r.w, r.h) || r.w <= 0 || r.h <= 0) return {};
    return centre_box(r.x, r.x + r.w, r.y, r.y + r.h, limit);
}

pixel_box circle_pixels(vec2 centre, float radius, const pixel_box& limit) {
    if (!finite_all(centre.x, centre.y, radius) || radius <= 0) return {};
    return centre_box(centre.x - radius, centre.x + radius + 1e-4f, centre.y - radius, centre.y + radius + 1e-4f,
                      limit);
}

pixel_box line_pixels(vec2 a, vec2 b, const pixel_box& limit) {
    if (!finite_all(a.x, a.y, b.x, b.y)) return {};
    // Every pixel of the walk lies between the ends' pixels.
    auto pixel = [](float v) { return static_cast<int>(std::clamp(std::floor(v), -1e9f, 1e9f)); };
    return pixel_box{pixel(std::min(a.x, b.x)), pixel(std::min(a.y, b.y)), pixel(std::max(a.x, b.x)) + 1,
                     pixel(std::max(a.y, b.y)) + 1}
        .meet(limit);
}

// ============================================================================
// [SECTION] shapes
// ============================================================================

rgba8 to_rgba8(color c) {
    auto ch = [](float v) {
        if (!(v > 0)) return u8(0);  // also catches NaN
        if (v >= 1) return u8(255);
        return u8(static_cast<int>(std::lround(v * 255.0f)));
    };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

void clear(framebuffer& fb, color c) { clear(fb, to_rgba8(c)); }

void clear(framebuffer& fb, rgba8 p) {
    if (!fb.valid()) return;
    if (!fb.clipped) {
        std::fill(fb.pixels.begin(), fb.pixels.end(), p);
        return;
    }
    const pixel_box b = fb.drawable();
    for (int y = b.y0; y < b.y1; ++y) std::fill(&fb.at(b.x0, y), &fb.at(b.x0, y) + (b.x1 - b.x0), p);
}

void blend_pixel(framebuffer& fb, int x, int y, rgba8 src) {
    if (!fb.valid() || src.a == 0) return;
    const pixel_box b = fb.drawable();
    if (x < b.x0 || y < b.y0 || x >= b.x1 || y >= b.y1) return;
    blend(fb.at(x, y), src.r, src.g, src.b, src.a);
}

void fill_rect(framebuffer& fb, pixel_rect r, color c) { fill_pixels(fb, rect_pixels(r, fb.drawable()), to_rgba8(c)); }

void fill_pixels(framebuffer& fb, const pixel_box& box, rgba8 src) {
    if (!fb.valid() || src.a == 0) return;
    const pixel_box b = box.meet(fb.drawable());
    for (int y = b.y0; y < b.y1; ++y) {
        rgba8* row = &fb.at(0, y);
        for (int x = b.x0; x < b.x1; ++x) blend(row[x], src.r, src.g, src.b, src.a);
    }
}

bool outline_bands(pixel_rect r, float thickness, std::array<pixel_rect, 4>& bands) {
    if (!finite_all(r.x, r.y, r.w, r.h) || !std::isfinite(thickness) || thickness <= 0) return false;
    float t = std::min({thickness, r.w * 0.5f, r.h * 0.5f});
    if (t <= 0) return false;
    // Four bands that do not overlap, so a translucent outline blends once.
    bands = {pixel_rect{r.x, r.y, r.w, t}, pixel_rect{r.x, r.y + r.h - t, r.w, t},
             pixel_rect{r.x, r.y + t, t, r.h - 2 * t}, pixel_rect{r.x + r.w - t, r.y + t, t, r.h - 2 * t}};
    return true;
}

void draw_rect_outline(framebuffer& fb, pixel_rect r, color c, float thickness) {
    std::array<pixel_rect, 4> bands;
    if (outline_bands(r, thickness, bands))
        for (const pixel_rect& b : bands) fill_rect(fb, b, c);
}

void draw_line(framebuffer& fb, vec2 a, vec2 b, color c) {
    if (!fb.valid() || !finite_all(a.x, a.y, b.x, b.y)) return;
    rgba8 src = to_rgba8(c);
    if (src.a == 0) return;
    // Clip the segment to the framebuffer first (Liang-Barsky, in double so
    // that far-away ends keep their precision), so an off-screen line costs
    // nothing and the walk below stays short.
    double t0 = 0, t1 = 1;
    const double ax = a.x, ay = a.y, dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax, fb.width - ax, ay, fb.height - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return;
            continue;
        }
        double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return;
    }
    int x = static_cast<int>(std::floor(ax + t0 * dx));
    int y = static_cast<int>(std::floor(ay + t0 * dy));
    int xe = static_cast<int>(std::floor(ax + t1 * dx));
    int ye = static_cast<int>(std::floor(ay + t1 * dy));
    int sx = x < xe ? 1 : -1, sy = y < ye ? 1 : -1;
    int ex = std::abs(xe - x), ey = -std::abs(ye - y);
    int err = ex + ey;
    for (;;) {
        blend_pixel(fb, x, y, src);
        if (x == xe && y == ye) break;
        int e2 = 2 * err;
        if (e2 >= ey) {
            err += ey;
            x += sx;
        }
        if (e2 <= ex) {
            err += ex;
            y += sy;
        }
    }
}

void fill_circle(framebuffer& fb, vec2 centre, float radius, color c) {
    rgba8 src = to_rgba8(c);
    if (!fb.valid() || src.a == 0) return;
    const pixel_box b = circle_pixels(centre, radius, fb.drawable());
    float r2 = radius * radius;
    for (int y = b.y0; y < b.y1; ++y) {
        float py = y + 0.5f - centre.y;
        rgba8* row = &fb.at(0, y);
        for (int x = b.x0; x < b.x1; ++x) {
            float px = x + 0.5f - centre.x;
            if (px * px + py * py <= r2) blend(row[x], src.r, src.g, src.b, src.a);
        }
    }
}

// ============================================================================
// [SECTION] sprites
// ============================================================================

pixel_rect sprite_bounds(const sprite& s, const sprite_draw& d) {
    sprite_mapping m;
    if (!make_mapping(s, d, m)) return {d.position.x, d.position.y, 0, 0};
    return mapped_bounds(s, m);
}

namespace {

// Quarter turns and no turn: u depends on x only and v on y only, so the
// texel column of every screen column is looked up once per draw.
template <shade M>
bool draw_axis_aligned(framebuffer& fb, const sprite& sp, const sprite_mapping& m,
                       const texel_shader& sh, int x0, int x1, int y0, int y1) {
    constexpr int max_span = 2048;
    if (m.s != 0 || x1 - x0 > max_span) return false;
    std::array<int, max_span> column;
    for (int x = x0; x < x1; ++x) column[x - x0] = texel_column(sp, m, x);
    for (int y = y0; y < y1; ++y) {
        const int v = texel_row(sp, m, y);
        if (v < 0) continue;
        const rgba8* texels = &sp.pixels[static_cast<std::size_t>(v) * sp.width];
        rgba8* row = &fb.at(0, y);
        for (int x = x0; x < x1; ++x) {
            int u = column[x - x0];
            if (u >= 0) sh.apply<M>(row[x], texels[u]);
        }
    }
    return true;
}

// Any angle: per row, u and v are linear in x; the loop runs only over the
// part of the row where both can be inside the sprite.
template <shade M>
void draw_rotated(framebuffer& fb, const sprite& sp, const sprite_mapping& m, const texel_shader& sh,
                  int x0, int x1, int y0, int y1) {
    const float isx = 1.0f / m.sx, isy = 1.0f / m.sy;
    const float w = static_cast<float>(sp.width), h = static_cast<float>(sp.height);
    const float du = m.c * isx, dv = m.s * isy;  // change per pixel step in x
    for (int y = y0; y < y1; ++y) {
        float dy = y + 0.5f - m.pos.y;
        float dx0 = x0 + 0.5f - m.pos.x;
        float u0 = (dx0 * m.c - dy * m.s) * isx + m.pivot_u;
        float v0 = (dx0 * m.s + dy * m.c) * isy + m.pivot_v;
        // Steps k with 0 <= u0 + k*du < w and 0 <= v0 + k*dv < h, widened by
        // one step each side; the exact test below settles the edges.
        float lo = 0, hi = static_cast<float>(x1 - x0);
        auto narrow = [&](float start, float step, float limit) {
            if (step == 0) {
                if (!(start >= 0 && start < limit)) hi = -1;
                return;
            }
            float a = (0 - start) / step, b = (limit - start) / step;
            if (a > b) std::swap(a, b);
            lo = std::max(lo, std::floor(a) - 1);
            hi = std::min(hi, std::ceil(b) + 1);
        };
        narrow(u0, du, w);
        narrow(v0, dv, h);
        if (hi <= lo) continue;
        int k0 = static_cast<int>(lo), k1 = static_cast<int>(hi);
        rgba8* row = &fb.at(0, y);
        for (int k = k0; k < k1; ++k) {
            int x = x0 + k;
            float dx = x + 0.5f - m.pos.x;
            float u = (dx * m.c - dy * m.s) * isx + m.pivot_u;
            float v = (dx * m.s + dy * m.c) * isy + m.pivot_v;
            if (!(u >= 0 && u < w && v >= 0 && v < h)) continue;
            sh.apply<M>(row[x], sp.at(static_cast<int>(u), static_cast<int>(v)));
        }
    }
}

} // namespace

namespace {

sprite_mapping mapping_of(const sprite_plan& p) {
    sprite_mapping m;
    m.c = p.c, m.s = p.s, m.sx = p.sx, m.sy = p.sy, m.pivot_u = p.pivot_u, m.pivot_v = p.pivot_v, m.pos = p.pos;
    return m;
}

} // namespace

bool plan_sprite(const sprite& sp, const sprite_draw& d, const pixel_box& limit, sprite_plan& p) {
    sprite_mapping m;
    if (!make_mapping(sp, d, m)) return false;
    const texel_shader sh(d);
    if (sh.ta == 0) return false;
    p.image = &sp;
    p.c = m.c, p.s = m.s, p.sx = m.sx, p.sy = m.sy, p.pivot_u = m.pivot_u, p.pivot_v = m.pivot_v, p.pos = m.pos;
    p.tint = {static_cast<std::uint8_t>(sh.tr), static_cast<std::uint8_t>(sh.tg), static_cast<std::uint8_t>(sh.tb),
              static_cast<std::uint8_t>(sh.ta)};
    p.shading = static_cast<std::uint8_t>(sh.mode);
    p.box = mapped_pixels(sp, m, limit);
    return !p.box.empty();
}

draw_hash planned_hash(const sprite_plan& p) {
    draw_hash h;
    if (!p.image) return h;
    const sprite& sp = *p.image;
    const sprite_mapping m = mapping_of(p);
    h.add_picture(sp);
    h.add(p.tint, static_cast<int>(p.shading));
    const pixel_box& b = p.box;
    if (m.s != 0) {
        // Turned: every number of the mapping counts.
        h.add(m.c, m.s, m.sx, m.sy);
        h.add(m.pos.x, m.pos.y, m.pivot_u, m.pivot_v);
        return h;
    }
    // Unturned: where it lands and the texel of each column and row there is
    // all there is, so a picture drifting by less than a pixel keeps its
    // hash.
    h.add(b.x0, b.y0, b.x1, b.y1);
    for (int x = b.x0; x < b.x1; ++x) h.add(texel_column(sp, m, x));
    for (int y = b.y0; y < b.y1; ++y) h.add(texel_row(sp, m, y));
    return h;
}

void draw_planned(framebuffer& fb, const sprite_plan& p) {
    if (!fb.valid() || !p.image) return;
    const pixel_box b = p.box.meet(fb.drawable());
    if (b.empty()) return;
    const sprite_mapping m = mapping_of(p);
    const texel_shader sh(p.tint, static_cast<shade>(p.shading));
    const sprite& sp = *p.image;
    with_shade(sh, [&]<shade M>() {
        if (!draw_axis_aligned<M>(fb, sp, m, sh, b.x0, b.x1, b.y0, b.y1))
            draw_rotated<M>(fb, sp, m, sh, b.x0, b.x1, b.y0, b.y1);
    });
}

void draw_sprite(framebuffer& fb, const sprite& sp, const sprite_draw& d) {
    sprite_plan p;
    if (fb.valid() && plan_sprite(sp, d, fb.drawable(), p)) draw_planned(fb, p);
}

} // namespace eng
