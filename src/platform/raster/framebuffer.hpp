#pragma once
// The picture the game draws into: straight RGBA8, top row first, at the
// fixed internal resolution. Front-ends only present it.
#include <cstddef>
#include <vector>

#include "platform/sprite.hpp"

namespace eng {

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
    rgba8& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    rgba8 at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

} // namespace eng
