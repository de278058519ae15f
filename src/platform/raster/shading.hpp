#pragma once
// What the sprite and tiled drawing share, so a tiled background and a
// plain sprite of the same picture look alike: texel shading (tint, bright
// flash, solid silhouette), pixel spans and a rotation basis exact at
// quarter turns.
#include <algorithm>
#include <cmath>

#include "platform/raster/blend.hpp"
#include "platform/raster/draw.hpp"

namespace eng::raster {

enum class shade { plain, tinted, flash, solid };

struct texel_shader {
    int tr, tg, tb, ta;
    shade mode;

    texel_shader(rgba8 t, shade m) : tr(t.r), tg(t.g), tb(t.b), ta(t.a), mode(m) {}
    explicit texel_shader(const sprite_draw& d) {
        rgba8 t = to_rgba8(d.tint);
        tr = t.r;
        tg = t.g;
        tb = t.b;
        ta = t.a;
        if (d.flash) mode = shade::flash;
        else if (d.solid_tint) mode = shade::solid;
        else if (tr == 255 && tg == 255 && tb == 255 && ta == 255) mode = shade::plain;
        else mode = shade::tinted;
    }

    // The flash is the picture itself made bright: each channel two thirds
    // of the way to white, so shapes and markings still read.
    static int lift(int c) { return 255 - div255((255 - c) * 85); }

    template <shade M>
    void apply(rgba8& dst, rgba8 t) const {
        if (t.a == 0) return;
        if constexpr (M == shade::plain) {
            if (t.a == 255) dst = t;
            else blend(dst, t.r, t.g, t.b, t.a);
            return;
        }
        int a = ta == 255 ? t.a : div255(t.a * ta);
        if (a == 0) return;
        if constexpr (M == shade::flash) blend(dst, lift(t.r), lift(t.g), lift(t.b), a);
        else if constexpr (M == shade::solid) blend(dst, tr, tg, tb, a);
        else blend(dst, div255(t.r * tr), div255(t.g * tg), div255(t.b * tb), a);
    }
};

// Calls body.template operator()<M>() with the shader's mode as a constant,
// so each inner loop is compiled for one kind of shading.
template <class Body>
void with_shade(const texel_shader& sh, Body&& body) {
    switch (sh.mode) {
        case shade::plain: body.template operator()<shade::plain>(); break;
        case shade::tinted: body.template operator()<shade::tinted>(); break;
        case shade::flash: body.template operator()<shade::flash>(); break;
        case shade::solid: body.template operator()<shade::solid>(); break;
    }
}

// Exact values at multiples of 90 degrees, so quarter turns map texels
// to pixels without rounding drift.
inline void rotation_basis(float degrees, float& c, float& s) {
    float turns = degrees / 90.0f;
    float whole = std::round(turns);
    if (std::fabs(turns - whole) < 1e-6f) {
        int q = static_cast<int>(std::fmod(whole, 4.0f));
        if (q < 0) q += 4;
        static constexpr float cos_q[4] = {1, 0, -1, 0};
        static constexpr float sin_q[4] = {0, 1, 0, -1};
        c = cos_q[q];
        s = sin_q[q];
        return;
    }
    c = std::cos(degrees * deg_to_rad);
    s = std::sin(degrees * deg_to_rad);
}

// Pixel span [lo, hi) whose centres lie in [a, b), clipped to [first, end).
inline void centre_span(float a, float b, int first, int end, int& lo, int& hi) {
    a = std::clamp(a, -coord_limit, coord_limit);
    b = std::clamp(b, -coord_limit, coord_limit);
    lo = std::max(first, static_cast<int>(std::ceil(a - 0.5f)));
    hi = std::min(end, static_cast<int>(std::ceil(b - 0.5f)));
}

// The pixels whose centres lie in the rectangle [x0, x1) x [y0, y1),
// clipped to `limit`.
inline pixel_box centre_box(float x0, float x1, float y0, float y1, const pixel_box& limit) {
    pixel_box b;
    centre_span(x0, x1, limit.x0, limit.x1, b.x0, b.x1);
    centre_span(y0, y1, limit.y0, limit.y1, b.y0, b.y1);
    return b;
}

} // namespace eng::raster
