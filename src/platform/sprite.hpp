#pragma once
// A picture in the resources: straight (non-premultiplied) RGBA8 pixels,
// top row first, with the pivot and scale that place it in the world.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.hpp"

namespace eng {

struct rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(rgba8, rgba8) = default;
};

struct sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<rgba8> pixels;   // width * height, row-major, top row first
    vec2 pivot{0.5f, 0.5f};      // 0..1 from the left and from the bottom
    float pixels_per_unit = 16;  // texels per world unit at scale 1
    // Told apart from a picture that took over its address: the resources
    // number each picture they take.
    std::uint32_t serial = 0;

    // Size in world units at scale 1.
    vec2 world_size() const { return {width / pixels_per_unit, height / pixels_per_unit}; }
    rgba8 at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// An ordered list of sprites loaded under one path ("v2/naves").
struct sprite_set {
    std::string name;
    std::vector<const sprite*> sprites;
};

} // namespace eng
