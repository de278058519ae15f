#pragma once
// The picture the game draws into: straight RGBA8, top row first, at the
// fixed internal resolution. Front-ends only present it.
#include <cstddef>
#include <vector>

#include "platform/sprite.hpp"

namespace eng {

// Whole pixels [x0, x1) x [y0, y1).
struct pixel_box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool meets(const pixel_box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    pixel_box meet(const pixel_box& o) const {
        return {x0 > o.x0 ? x0 : o.x0, y0 > o.y0 ? y0 : o.y0, x1 < o.x1 ? x1 : o.x1, y1 < o.y1 ? y1 : o.y1};
    }
    friend bool operator==(const pixel_box&, const pixel_box&) = default;
};

struct framebuffer {
    int width = 640;
    int height = 360;
    std::vector<rgba8> pixels = std::vector<rgba8>(640 * 360, rgba8{0, 0, 0, 255});

    void resize(int w, int h) {
        width = w > 0 ? w : 0;
        height = h > 0 ? h : 0;
        pixels.assign(static_cast<std::size_t>(width) * height, rgba8{0, 0, 0, 255});
    }
    // Drawing skips a framebuffer whose pixels do not match its size.
    bool valid() const {
        return width > 0 && height > 0 &&
               pixels.size() == static_cast<std::size_t>(width) * height;
    }
    // Drawing writes only inside the clip box when one is set, so a part of
    // the picture can be drawn again on its own.
    bool clipped = false;
    pixel_box clip;
    pixel_box drawable() const {
        pixel_box whole{0, 0, width, height};
        return clipped ? whole.meet(clip) : whole;
    }

    rgba8& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    rgba8 at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

} // namespace eng
