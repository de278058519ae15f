#include "platform/physics.hpp"

#include <algorithm>

#include "platform/scene_object.hpp"

namespace eng {

namespace {

using prim = collider::primitive;

bool circle_box(vec2 c, float r, vec2 bc, vec2 bh) {
    float dx = std::max(std::fabs(c.x - bc.x) - bh.x, 0.0f);
    float dy = std::max(std::fabs(c.y - bc.y) - bh.y, 0.0f);
    return dx * dx + dy * dy <= r * r;
}

bool prims_overlap(const prim& a, const prim& b) {
    if (a.circle && b.circle) {
        vec2 d = a.centre - b.centre;
        float r = a.radius + b.radius;
        return d.x * d.x + d.y * d.y <= r * r;
    }
    if (a.circle) return circle_box(a.centre, a.radius, b.centre, b.half);
    if (b.circle) return circle_box(b.centre, b.radius, a.centre, a.half);
    return std::fabs(a.centre.x - b.centre.x) <= a.half.x + b.half.x &&
           std::fabs(a.centre.y - b.centre.y) <= a.half.y + b.half.y;
}

aabb prim_bounds(const prim& p) {
    vec2 h = p.circle ? vec2{p.radius, p.radius} : p.half;
    return {p.centre - h, p.centre + h};
}

} // namespace

vec2 collider::world_scale() const {
    vec3 s = object().lossy_scale();
    return {std::fabs(s.x), std::fabs(s.y)};
}

vec2 collider::world_centre() const {
    vec3 p = object().transform_point({offset.x, offset.y, 0});
    return {p.x, p.y};
}

aabb collider::bounds() const {
    std::array<primitive, 3> ps{};
    int n = primitives(ps);
    aabb box{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (int i = 0; i < n; ++i) {
        aabb b = prim_bounds(ps[static_cast<std::size_t>(i)]);
        box.min = {std::min(box.min.x, b.min.x), std::min(box.min.y, b.min.y)};
        box.max = {std::max(box.max.x, b.max.x), std::max(box.max.y, b.max.y)};
    }
    return box;
}

bool collider::overlaps(const collider& other) const {
    std::array<primitive, 3> a{}, b{};
    int na = primitives(a), nb = other.primitives(b);
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j)
            if (prims_overlap(a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(j)])) return true;
    return false;
}

bool collider::contains_point(vec2 p) const {
    primitive dot{true, p, {}, 0};
    std::array<primitive, 3> a{};
    int n = primitives(a);
    for (int i = 0; i < n; ++i)
        if (prims_overlap(a[static_cast<std::size_t>(i)], dot)) return true;
    return false;
}

int circle_collider::primitives(std::array<primitive, 3>& out) const {
    vec2 s = world_scale();
    out[0] = {true, world_centre(), {}, radius * std::max(s.x, s.y)};
    return 1;
}

int box_collider::primitives(std::array<primitive, 3>& out) const {
    vec2 s = world_scale();
    out[0] = {false, world_centre(), {size.x * s.x * 0.5f, size.y * s.y * 0.5f}, 0};
    return 1;
}

int capsule_collider::primitives(std::array<primitive, 3>& out) const {
    vec2 s = world_scale();
    vec2 c = world_centre();
    float w = size.x * s.x, h = size.y * s.y;
    if (!vertical) std::swap(w, h);
    // A vertical capsule: a box between two end circles.
    float r = w * 0.5f;
    float core = std::max(h * 0.5f - r, 0.0f);
    if (vertical) {
        out[0] = {true, {c.x, c.y + core}, {}, r};
        out[1] = {true, {c.x, c.y - core}, {}, r};
        out[2] = {false, c, {r, core}, 0};
    } else {
        out[0] = {true, {c.x + core, c.y}, {}, r};
        out[1] = {true, {c.x - core, c.y}, {}, r};
        out[2] = {false, c, {core, r}, 0};
    }
    return core > 0 ? 3 : 1;
}

void layer_matrix::set(int a, int b, bool collide) {
    auto ua = static_cast<unsigned>(a) & 31u, ub = static_cast<unsigned>(b) & 31u;
    if (collide) {
        bits_[ua] |= 1u << ub;
        bits_[ub] |= 1u << ua;
    } else {
        bits_[ua] &= ~(1u << ub);
        bits_[ub] &= ~(1u << ua);
    }
}

void contact_system::find_new_contacts(const std::vector<collider*>& live, const layer_matrix& layers,
                                       std::vector<contact_pair>& out) {
    sorted_.clear();
    for (collider* c : live) sorted_.push_back({c->bounds(), c, c->contact_key()});
    std::sort(sorted_.begin(), sorted_.end(),
              [](const entry& a, const entry& b) { return a.box.min.x < b.box.min.x; });
    current_.clear();
    for (std::size_t i = 0; i < sorted_.size(); ++i) {
        const entry& a = sorted_[i];
        for (std::size_t j = i + 1; j < sorted_.size(); ++j) {
            const entry& b = sorted_[j];
            if (b.box.min.x > a.box.max.x) break;
            if (&a.c->object() == &b.c->object()) continue;
            if (!a.box.overlaps(b.box)) continue;
            if (!layers.collides(a.c->object().layer, b.c->object().layer)) continue;
            if (!a.c->overlaps(*b.c)) continue;
            std::uint64_t lo = std::min(a.key, b.key), hi = std::max(a.key, b.key);
            std::uint64_t k = (hi << 32) | lo;
            current_.insert(k);
            if (!previous_.count(k)) out.push_back({a.c, b.c});
        }
    }
    previous_.swap(current_);
}

} // namespace eng
