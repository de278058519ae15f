/*
 * Maps the six wave names to their enum values by a linear search of a constant table; the match
 * is exact and case-sensitive, and other names give nullopt.
 */
#include "platform/audio/oscillator.hpp"

namespace eng {

std::optional<waveform> waveform_from_name(std::string_view name) {
    struct entry {
        std::string_view name;
        waveform wave;
    };
    static constexpr entry table[] = {
        {"square", waveform::square}, {"pulse", waveform::pulse}, {"triangle", waveform::triangle},
        {"saw", waveform::saw},       {"sine", waveform::sine},   {"noise", waveform::noise},
    };
    for (const entry& e : table)
        if (e.name == name) return e.wave;
    return std::nullopt;
}

} // namespace eng
