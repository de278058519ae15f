#pragma once
// The per-pixel arithmetic every raster routine shares: straight-alpha
// blending of 8-bit channels, done in integers.
#include <cstdint>

#include "platform/sprite.hpp"

namespace eng::raster {

// Largest coordinate we bother with; keeps float-to-int casts defined.
constexpr float coord_limit = 1 << 20;

// round(x / 255) for 0 <= x <= 65535, without a division.
inline int div255(int x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline std::uint8_t u8(int v) { return static_cast<std::uint8_t>(v); }

// dst = src * a + dst * (1 - a), channels and alpha 0..255.
inline void blend(rgba8& dst, int r, int g, int b, int a) {
    if (a >= 255) {
        dst = {u8(r), u8(g), u8(b), 255};
        return;
    }
    int ia = 255 - a;
    dst.r = u8(div255(r * a + dst.r * ia));
    dst.g = u8(div255(g * a + dst.g * ia));
    dst.b = u8(div255(b * a + dst.b * ia));
    dst.a = u8(a + div255(dst.a * ia));
}

} // namespace eng::raster
