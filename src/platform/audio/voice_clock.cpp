/*
 * Tracks a clip's position in seconds from the game time it is fed, ending or wrapping it at the
 * clip's length.
 */
#include "platform/audio/voice_clock.hpp"

#include <cmath>

namespace eng {

namespace {

// Keeps the pitch a finite positive divisor for clip_duration.
float sane_pitch(float pitch) { return (std::isfinite(pitch) && pitch > 0.0f) ? pitch : 1.0f; }

} // namespace

float clip_duration(const audio_clip& clip, float pitch) { return clip.length() / sane_pitch(pitch); }

void voice_clock::start(const audio_clip& clip, float pitch, bool loop) {
    length_ = clip.length();
    loop_start_ = static_cast<double>(clip.loop_start) / audio_sample_rate;
    // A loop start at or past the end would leave no span to wrap in.
    if (loop_start_ >= length_) loop_start_ = 0.0;
    position_ = 0.0;
    pitch_ = sane_pitch(pitch);
    loop_ = loop;
    playing_ = length_ > 0.0;
}

void voice_clock::set_pitch(float pitch) { pitch_ = sane_pitch(pitch); }

void voice_clock::advance(double seconds) {
    if (!playing_ || !std::isfinite(seconds) || seconds <= 0.0) return;
    position_ += seconds * pitch_;
    if (position_ < length_) return;
    if (!loop_) {
        playing_ = false;
        position_ = length_;
        return;
    }
    // fmod keeps a huge frame time from spinning.
    position_ = loop_start_ + std::fmod(position_ - length_, length_ - loop_start_);
}

} // namespace eng
