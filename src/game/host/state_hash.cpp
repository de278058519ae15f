/*
 * Folds a world into 64-bit numbers with a byte-wise FNV-1a. state_hash takes a full snapshot:
 * scene name, objects, then run state fields. fold_trail instead resumes from an earlier result
 * and adds a few values of the present frame. What is fed and in which order is part of the
 * result, so changing either breaks comparison with stored hashes.
 */
#include "game/host/state_hash.hpp"

#include <bit>
#include <string_view>

#include "game/core/run_state.hpp"
#include "game/host/run_state_fields.hpp"
#include "game/level/respawinimigos.hpp"
#include "platform/world.hpp"

namespace {

class fnv1a {
public:
    explicit fnv1a(std::uint64_t start = trail_start) : h_(start) {}
    void bytes(std::string_view s) {
        for (char c : s) byte(static_cast<std::uint8_t>(c));
        byte(0xff);  // ends a text, so "ab"+"c" differs from "a"+"bc"
    }
    void u32(std::uint32_t v) {
        // Shifts send the low byte first whatever the machine's byte order.
        for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Bits, not values: 0.0 and -0.0 hash apart.
    void f32(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
    void u64(std::uint64_t v) {
        u32(static_cast<std::uint32_t>(v));
        u32(static_cast<std::uint32_t>(v >> 32));
    }
    void vec(eng::vec3 v) {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    std::uint64_t value() const { return h_; }

private:
    void byte(std::uint8_t b) {
        h_ ^= b;
        h_ *= 0x100000001b3ULL;
    }
    std::uint64_t h_;
};

} // namespace

std::uint64_t state_hash(const eng::world& w) {
    fnv1a h;
    h.bytes(w.scene_name());
    w.for_each_object([&](eng::scene_object& o) {
        h.bytes(o.name);
        h.bytes(o.tag);
        // An object active itself under an inactive parent gives 2, one active throughout gives 3.
        h.u32((o.active_in_hierarchy() ? 1u : 0u) | (o.active_self() ? 2u : 0u));
        h.u32(static_cast<std::uint32_t>(o.layer));
        h.vec(o.local_position);
        h.vec(o.local_rotation);
        h.vec(o.local_scale);
        const eng::scene_object* parent = o.parent();
        // The "\x01" keeps having no parent apart from a parent with an empty name.
        h.bytes(parent ? std::string_view(parent->name) : std::string_view("\x01"));
    });
    const run_state& run = run_of(w);
    for (const run_state_field& f : run_state_fields()) {
        h.bytes(f.name);
        h.bytes(f.value(run));
    }
    return h.value();
}

std::uint64_t fold_trail(std::uint64_t trail, const eng::world& w, const eng::scene_object* ship) {
    fnv1a h(trail);
    h.vec(ship ? ship->local_position : eng::vec3{});
    h.u32(static_cast<std::uint32_t>(run_of(w).level.pontos));
    h.u64(w.random.save().state);
    return h.value();
}
