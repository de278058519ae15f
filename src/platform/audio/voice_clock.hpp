#pragma once
// Whether a sound is still playing, counted in scaled game time rather than
// in mixed output, so a headless run (no device) and a windowed run agree on
// "is playing". An audio source keeps one next to its mixer voice.
#include "platform/audio/audio_clip.hpp"

namespace eng {

// How long a clip lasts when played at the given rate; pitch 0.5 takes twice
// as long. A pitch at or below zero (or not a number) counts as 1.
float clip_duration(const audio_clip& clip, float pitch);

class voice_clock {
public:
    void start(const audio_clip& clip, float pitch, bool loop);
    void stop() { playing_ = false; }
    void set_pitch(float pitch);
    // Moves on by seconds of game time; negative or non-finite steps are ignored.
    void advance(double seconds);
    bool is_playing() const { return playing_; }
    // Seconds into the clip at pitch 1 (wrapped for a loop).
    double position() const { return position_; }

private:
    double length_ = 0.0;
    double loop_start_ = 0.0;
    double position_ = 0.0;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool playing_ = false;
};

} // namespace eng
