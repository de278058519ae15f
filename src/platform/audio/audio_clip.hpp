#pragma once
// A sound made by the synthesizer: mono float samples in -1..1.
#include <cstddef>
#include <string>
#include <vector>

namespace eng {

constexpr int audio_sample_rate = 44100;

struct audio_clip {
    std::string name;
    std::vector<float> samples;  // mono, audio_sample_rate per second
    // Where a looping voice jumps back to on reaching the end, so a song can
    // play its intro once and then loop the rest.
    std::size_t loop_start = 0;
    float length() const { return static_cast<float>(samples.size()) / audio_sample_rate; }
};

} // namespace eng
