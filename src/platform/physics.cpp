/*
 * Tests colliders for overlap and finds the pairs that have just begun to touch. Each collider
 * describes itself as one to three circles and axis-aligned boxes in world space, and all tests
 * work on those. The contact search sorts bounding boxes by left edge, sweeps along x to pick
 * candidates, tests their shapes exactly, and compares the touching pairs with those of the
 * previous call. The sort order and pair list kept between calls make the result depend on calling
 * it once per step.
 */
#include "platform/physics.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/scene_object.hpp"

namespace eng {

namespace {

using prim = collider::primitive;

// Measures from the circle's centre to the nearest point of the box, with 0 on an axis where the
// centre lies within it. A circle at (3, 0) of radius 1 and a box at the origin with half size 2
// give dx = 1, which counts as touching.
bool circle_box(vec2 c, float r, vec2 bc, vec2 bh) {
    float dx = std::max(std::fabs(c.x - bc.x) - bh.x, 0.0f);
    float dy = std::max(std::fabs(c.y - bc.y) - bh.y, 0.0f);
    return dx * dx + dy * dy <= r * r;
}

// Shapes that just touch overlap in every case here, as all the comparisons include equality.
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

// A mirrored object has a negative scale; the absolute value keeps sizes and radii from turning
// negative.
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
    // Starts inside out, so the first primitive sets all four sides.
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
    // A point is a circle of radius 0, so points on the edge count as inside.
    primitive dot{true, p, {}, 0};
    std::array<primitive, 3> a{};
    int n = primitives(a);
    for (int i = 0; i < n; ++i)
        if (prims_overlap(a[static_cast<std::size_t>(i)], dot)) return true;
    return false;
}

int circle_collider::primitives(std::array<primitive, 3>& out) const {
    vec2 s = world_scale();
    // A circle cannot become an ellipse, so the larger scale wins: radius 0.5 under scale (2, 3)
    // becomes 1.5.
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
    // After the swap, w is the thickness and h the length, whichever way the capsule lies.
    if (!vertical) std::swap(w, h);
    // A vertical capsule: a box between two end circles.
    float r = w * 0.5f;
    // Half the distance between the end circles' centres. A vertical 1 by 3 capsule gives r = 0.5
    // and core = 1: circles 1 above and below the centre, and a box of half size (0.5, 1).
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
    // When the length is no more than the thickness, core is 0 and both circles coincide, so the
    // first alone is enough.
    return core > 0 ? 3 : 1;
}

void layer_matrix::set(int a, int b, bool collide) {
    // Layers wrap to 0 to 31, which keeps the index and the shift in range. Both rows are changed
    // so that a against b always agrees with b against a.
    auto ua = static_cast<unsigned>(a) & 31u, ub = static_cast<unsigned>(b) & 31u;
    if (collide) {
        bits_[ua] |= 1u << ub;
        bits_[ub] |= 1u << ua;
    } else {
        bits_[ua] &= ~(1u << ub);
        bits_[ub] &= ~(1u << ua);
    }
}

// Appends to out without clearing it. A pair is reported on the call where it starts touching, and
// again only after a call in which it did not touch.
void contact_system::find_new_contacts(const std::vector<collider*>& live, const layer_matrix& layers,
                                       std::vector<contact_pair>& out) {
    const std::size_t n = live.size();
    entries_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        entry& e = entries_[i];
        e.c = live[i];
        e.owner = &e.c->object();
        e.layer = e.owner->layer;
        e.key = e.c->contact_key();
        e.count = e.c->primitives(e.prims);
        e.box = {{1e30f, 1e30f}, {-1e30f, -1e30f}};
        for (int k = 0; k < e.count; ++k) {
            aabb pb = prim_bounds(e.prims[static_cast<std::size_t>(k)]);
            e.box.min = {std::min(e.box.min.x, pb.min.x), std::min(e.box.min.y, pb.min.y)};
            e.box.max = {std::max(e.box.max.x, pb.max.x), std::max(e.box.max.y, pb.max.y)};
        }
        // NaN would also break the sort; such a shape sorts last instead.
        e.usable = std::isfinite(e.box.min.x) && std::isfinite(e.box.max.x) && std::isfinite(e.box.min.y) &&
                   std::isfinite(e.box.max.y);
    }
    auto left = [this](std::uint32_t i) {
        const entry& e = entries_[i];
        return e.usable ? e.box.min.x : std::numeric_limits<float>::infinity();
    };
    // Things move little between steps: with the same colliders as last
    // step, last step's order is mended by insertion, near linear.
    if (live != last_live_) {
        last_live_ = live;
        order_.resize(n);
        for (std::size_t i = 0; i < n; ++i) order_[i] = static_cast<std::uint32_t>(i);
        // Ties go by list order, so every standard library sorts alike.
        std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
            const float la = left(a), lb = left(b);
            return la < lb || (la == lb && a < b);
        });
    } else {
        for (std::size_t i = 1; i < n; ++i) {
            std::uint32_t v = order_[i];
            float lv = left(v);
            std::size_t j = i;
            // Only strictly greater edges shift, so equal ones keep their order from last step.
            for (; j > 0 && left(order_[j - 1]) > lv; --j) order_[j] = order_[j - 1];
            order_[j] = v;
        }
    }
    sweep_.resize(n);
    std::size_t m = 0;
    // Shapes with a non-finite box sort to the end, so the first one ends the copy and the sweep
    // never sees them.
    for (; m < n && entries_[order_[m]].usable; ++m) sweep_[m] = {entries_[order_[m]].box, order_[m]};
    current_.clear();
    for (std::size_t i = 0; i < m; ++i) {
        const aabb& ab = sweep_[i].box;
        for (std::size_t j = i + 1; j < m; ++j) {
            const aabb& bb = sweep_[j].box;
            // Boxes are sorted by left edge, so all later ones start at least as far right. If
            // this box ends at x = 5 and the next starts at 5.2, none after it can touch.
            if (bb.min.x > ab.max.x) break;
            if (bb.min.y > ab.max.y || ab.min.y > bb.max.y) continue;
            const entry& a = entries_[sweep_[i].index];
            const entry& b = entries_[sweep_[j].index];
            // Colliders on the same object never make contact with each other.
            if (a.owner == b.owner || !layers.collides(a.layer, b.layer)) continue;
            bool touch = false;
            for (int p = 0; p < a.count && !touch; ++p)
                for (int q = 0; q < b.count && !touch; ++q)
                    touch = prims_overlap(a.prims[static_cast<std::size_t>(p)], b.prims[static_cast<std::size_t>(q)]);
            if (!touch) continue;
            std::uint64_t lo = std::min(a.key, b.key), hi = std::max(a.key, b.key);
            // Putting the larger key on top gives one value for a pair in either order: keys 3 and
            // 7 always give (7 << 32) | 3. This needs keys that fit in 32 bits.
            std::uint64_t k = (hi << 32) | lo;
            current_.push_back(k);
            if (!std::binary_search(previous_.begin(), previous_.end(), k)) out.push_back({a.c, b.c});
        }
    }
    // The binary search of the next call needs this list sorted. The swap then makes it the
    // previous one and keeps the old buffer for reuse.
    std::sort(current_.begin(), current_.end());
    previous_.swap(current_);
}

} // namespace eng
