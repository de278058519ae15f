#pragma once
// The one seedable random source. Our own generator and mapping, so that the
// native and browser builds draw the same numbers from the same seed.
#include <cstdint>

namespace eng {

class random_source {
public:
    explicit random_source(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    std::uint32_t next_u32();
    // Whole number in [min, max); returns min when the range is empty.
    int range_int(int min, int max_exclusive);
    // Real number in [min, max], both ends included.
    float range_float(float min, float max);

    // The generator's whole state, so a replay can go on from where a run was.
    struct snapshot {
        std::uint64_t state = 0, inc = 0;
    };
    snapshot save() const { return {state_, inc_}; }
    void restore(snapshot s) {
        state_ = s.state;
        inc_ = s.inc | 1u;
    }

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

} // namespace eng
