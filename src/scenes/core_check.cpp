// Temporary stand-in until the engine's test scene exists: a few points
// bouncing in the play field, so the native/wasm comparison has data.
#include "scenes/core_check.hpp"

#include <array>
#include <cmath>
#include <cstdio>

namespace eng {

namespace {

struct point {
    float x, y, vx, vy;
};

constexpr float half_width = 9.0f;
constexpr float half_height = 5.0f;
constexpr float dt = 0.02f;

void step(point& p, float t) {
    p.vy += -2.0f * std::sin(t + p.x) * dt;
    p.x += p.vx * dt;
    p.y += p.vy * dt;
    if (std::fabs(p.x) > half_width) {
        p.x = std::copysign(half_width, p.x);
        p.vx = -p.vx;
    }
    if (std::fabs(p.y) > half_height) {
        p.y = std::copysign(half_height, p.y);
        p.vy = -p.vy;
    }
}

} // namespace

std::string core_check_dump(int frames) {
    std::array<point, 8> points{};
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        float a = 0.7f * static_cast<float>(i);
        points[i] = {std::cos(a) * 4.0f, std::sin(a) * 2.0f, 3.0f - 0.5f * i, 1.0f + 0.25f * i};
    }
    for (int f = 0; f < frames; ++f)
        for (point& p : points) step(p, static_cast<float>(f) * dt);

    std::string out;
    char line[96];
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        std::snprintf(line, sizeof line, "obj%d %.6f %.6f\n", i, points[i].x, points[i].y);
        out += line;
    }
    return out;
}

} // namespace eng
