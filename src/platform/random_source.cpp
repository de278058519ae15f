/*
 * Advances a seeded 64-bit state for each 32-bit number and maps those numbers onto ranges, so
 * results depend on call order.
 */
#include "platform/random_source.hpp"

namespace eng {

// PCG32 (XSH RR).
void random_source::reseed(std::uint64_t seed) {
    state_ = 0;
    // Kept odd, as the generator's full period needs: seed 5 gives 11.
    inc_ = (seed << 1u) | 1u;
    next_u32();
    state_ += seed + 0x853c49e6748fea9bULL;
    next_u32();
}

std::uint32_t random_source::next_u32() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask turns a shift by 32, undefined here, into 0 when rot is 0.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int random_source::range_int(int min, int max_exclusive) {
    // An empty range leaves the state untouched, so later draws don't shift.
    if (max_exclusive <= min) return min;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max_exclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(next_u32() % span));
}

float random_source::range_float(float min, float max) {
    // 24 bits over [0, 1] inclusive of both ends.
    float t = static_cast<float>(next_u32() >> 8) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * t;
}

} // namespace eng
