#pragma once
// A 64-bit hash of what decides a draw's pixels: two draws that hash alike
// are taken to write the same pixels. Floats count by their bits.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/sprite.hpp"

namespace eng {

class draw_hash {
public:
    std::uint64_t value() const { return h_; }

    template <class... T>
    void add(T... v) {
        (mix(word(v)), ...);
    }

    // A picture by its address and serial number, so one that takes over a
    // freed picture's address is told apart.
    void add_picture(const sprite& s) {
        add(static_cast<const void*>(&s), s.serial, static_cast<const void*>(s.pixels.data()), s.width, s.height);
    }

    void add_text(std::string_view s) {
        mix(s.size());
        for (std::size_t i = 0; i < s.size(); i += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, s.data() + i, s.size() - i < 8 ? s.size() - i : 8);
            mix(w);
        }
    }

    friend bool operator==(const draw_hash&, const draw_hash&) = default;

private:
    static std::uint64_t word(float f) { return std::bit_cast<std::uint32_t>(f); }
    static std::uint64_t word(int i) { return static_cast<std::uint32_t>(i); }
    static std::uint64_t word(std::uint32_t i) { return i; }
    static std::uint64_t word(std::uint64_t i) { return i; }
    static std::uint64_t word(bool b) { return b ? 1 : 0; }
    static std::uint64_t word(rgba8 p) {
        return std::uint64_t{p.r} | std::uint64_t{p.g} << 8 | std::uint64_t{p.b} << 16 | std::uint64_t{p.a} << 24;
    }
    static std::uint64_t word(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

    // The finaliser of splitmix64: every input bit reaches every output bit.
    void mix(std::uint64_t v) {
        std::uint64_t z = h_ ^ v;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        h_ = z ^ (z >> 31);
    }

    std::uint64_t h_ = 0x9e3779b97f4a7c15ull;
};

} // namespace eng
