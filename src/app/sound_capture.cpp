/*
 * Pulls each frame's worth of sound from the mixer onto the end of one growing buffer, which write
 * saves whole.
 */
#include "app/sound_capture.hpp"

#include "app/wav_writer.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/world.hpp"

namespace eng {

void sound_capture::after_frame(world& w, double seconds) {
    carry_ += seconds * audio_sample_rate;
    const int n = static_cast<int>(carry_);
    // A carry of 735.5 mixes 735 stereo frames and keeps 0.5.
    carry_ -= n;
    const std::size_t at = stereo_.size();
    stereo_.resize(at + static_cast<std::size_t>(n) * 2);
    w.audio().mix(stereo_.data() + at, n);
}

bool sound_capture::write(const std::string& path) const { return write_wav(path, stereo_, audio_sample_rate); }

} // namespace eng
