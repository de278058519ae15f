#pragma once
// A one-pole filter: enough to darken noise into rumble (low-pass) or thin
// it into hiss (high-pass) without any ringing.
#include <cmath>

#include "platform/audio/audio_clip.hpp"

namespace eng {

class one_pole {
public:
    void set_cutoff(float hz) {
        if (hz <= 0.0f) {
            a_ = 1.0f;
            return;
        }
        a_ = 1.0f - std::exp(-6.2831853f * hz / audio_sample_rate);
    }
    float lowpass(float x) { return y_ += a_ * (x - y_); }
    float highpass(float x) { return x - lowpass(x); }

private:
    float a_ = 1.0f;
    float y_ = 0.0f;
};

} // namespace eng
