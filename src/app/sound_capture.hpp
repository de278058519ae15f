#pragma once
// --audio-out: what the mixer plays, taken after each frame for as long as
// the frame lasted (the fraction of a sample left over carries on), and
// written as a WAV file at the end.
#include <string>
#include <vector>

namespace eng {

class world;

class sound_capture {
public:
    void after_frame(world& w, double seconds);
    bool write(const std::string& path) const;

private:
    std::vector<float> stereo_;
    double carry_ = 0;
};

} // namespace eng
