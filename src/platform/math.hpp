#pragma once
// Small value types shared by the whole engine. Units: world units for
// positions, degrees for rotations, colour channels 0 to 1.
#include <algorithm>
#include <cmath>

namespace eng {

struct vec2 {
    float x = 0, y = 0;
    friend vec2 operator+(vec2 a, vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend vec2 operator-(vec2 a, vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend vec2 operator*(vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(vec2, vec2) = default;
};

struct vec3 {
    float x = 0, y = 0, z = 0;
    friend vec3 operator+(vec3 a, vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend vec3 operator-(vec3 a, vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend vec3 operator*(vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend bool operator==(vec3, vec3) = default;
    vec2 xy() const { return {x, y}; }
};

inline float length(vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
inline float distance(vec3 a, vec3 b) {
    vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}
inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline vec3 lerp(vec3 a, vec3 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)};
}
// Moves current toward target by at most max_delta, never overshooting.
inline float move_towards(float current, float target, float max_delta) {
    if (std::fabs(target - current) <= max_delta) return target;
    return current + (target > current ? max_delta : -max_delta);
}

constexpr float deg_to_rad = 3.14159265358979f / 180.0f;

struct color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(color, color) = default;
    friend color operator*(color p, color q) { return {p.r * q.r, p.g * q.g, p.b * q.b, p.a * q.a}; }
};

namespace colors {
constexpr color white{1, 1, 1, 1};
constexpr color black{0, 0, 0, 1};
constexpr color clear{0, 0, 0, 0};
// The classic colour mode draws black on this green.
constexpr color retro_green{0.4901961f, 0.7176471f, 0.5568628f, 1};
constexpr color menu_background{0.09019608f, 0.09803922f, 0.1058824f, 1};
} // namespace colors

} // namespace eng
