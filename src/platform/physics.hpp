#pragma once
// 2D contacts: circle, box and capsule colliders and a kinematic rigid body.
// After each fixed step the world asks the contact system which pairs of
// colliders began to overlap; each such pair gives one on_contact call on
// each side. Shapes scale with their object; rotation is not applied (every
// shape in this game stays axis-aligned).
#include <array>
#include <cstdint>
#include <vector>

#include "platform/component.hpp"
#include "platform/math.hpp"

namespace eng {

struct aabb {
    vec2 min, max;
    bool overlaps(const aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
};

// What a scene sets on a new collider, filled with designated initialisers;
// each shape reads its own fields:
//   o.add<box_collider>(collider_def{.size = {0.8f, 0.3f}, .offset = {0.2f, 0}});
//   o.add<circle_collider>(collider_def{.radius = 0.4f});
struct collider_def {
    vec2 size{1, 1};       // box; a capsule's width and height (set it for a capsule)
    float radius = 0.5f;   // circle
    bool vertical = true;  // capsule: its round ends up and down
    vec2 offset{};
    bool is_trigger = true;
};

class collider : public component {
public:
    vec2 offset{};
    bool is_trigger = true;

    // World-space shape as up to three primitives (circles and boxes).
    struct primitive { bool circle; vec2 centre; vec2 half; float radius; };
    virtual int primitives(std::array<primitive, 3>& out) const = 0;
    aabb bounds() const;
    bool overlaps(const collider& other) const;
    bool contains_point(vec2 p) const;
    // Unique per collider; renewed when it comes back (enabled again or its
    // object activated), so that it then meets what it touches anew.
    std::uint32_t contact_key() const { return key_; }

protected:
    // The fields every shape shares, from a def.
    void take(const collider_def& d) {
        offset = d.offset;
        is_trigger = d.is_trigger;
    }
    vec2 world_centre() const;
    vec2 world_scale() const;  // absolute lossy scale

private:
    friend class world;
    std::uint32_t key_ = 0;
};

struct circle_collider final : component_of<circle_collider, collider> {
    circle_collider() = default;
    explicit circle_collider(const collider_def& d) : radius(d.radius) { take(d); }
    float radius = 0.5f;
    int primitives(std::array<primitive, 3>& out) const override;
};

struct box_collider final : component_of<box_collider, collider> {
    box_collider() = default;
    explicit box_collider(const collider_def& d) : size(d.size) { take(d); }
    vec2 size{1, 1};
    int primitives(std::array<primitive, 3>& out) const override;
};

struct capsule_collider final : component_of<capsule_collider, collider> {
    capsule_collider() = default;
    explicit capsule_collider(const collider_def& d) : size(d.size), vertical(d.vertical) { take(d); }
    vec2 size{0.5f, 1};
    bool vertical = true;
    int primitives(std::array<primitive, 3>& out) const override;
};

// Moves its object by its velocity every fixed step.
struct rigid_body final : component_of<rigid_body> {
    vec2 velocity{};
    bool sleeping = false;
    bool simulated = true;
    void sleep() { sleeping = true; velocity = {}; }
    void wake_up() { sleeping = false; }
};

// Which layers may touch; symmetric, all pairs on by default.
class layer_matrix {
public:
    layer_matrix() { bits_.fill(~0u); }
    void set(int a, int b, bool collide);
    bool collides(int a, int b) const {
        return (bits_[static_cast<unsigned>(a) & 31u] >> (static_cast<unsigned>(b) & 31u)) & 1u;
    }
    void reset() { bits_.fill(~0u); }

private:
    std::array<std::uint32_t, 32> bits_;
};

struct contact_pair {
    collider* a;
    collider* b;
};

class contact_system {
public:
    // Pairs that overlap now but did not after the previous step.
    // Sort-and-sweep on x keeps this near linear in the number of colliders.
    void find_new_contacts(const std::vector<collider*>& live, const layer_matrix& layers,
                           std::vector<contact_pair>& out);
    void clear() { previous_.clear(); current_.clear(); }

private:
    // Keys of the touching pairs after the last step (sorted) and this one.
    std::vector<std::uint64_t> previous_, current_;
    // One per live collider, its shape worked out once per step.
    struct entry {
        aabb box;
        collider* c;
        const scene_object* owner;
        std::uint32_t key;
        int layer;
        int count;
        bool usable;  // false at a NaN or endless place: touches nothing
        std::array<collider::primitive, 3> prims;
    };
    std::vector<entry> entries_;
    std::vector<std::uint32_t> order_;   // entries by left edge
    struct span { aabb box; std::uint32_t index; };
    std::vector<span> sweep_;            // the usable boxes in that order, packed
    std::vector<collider*> last_live_;   // whose order order_ holds
};

} // namespace eng
