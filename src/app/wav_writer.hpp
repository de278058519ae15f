#pragma once
// Saves mixed audio as a 16-bit PCM stereo .wav, for listening to headless
// runs and to the synthesized clips.
#include <string>
#include <vector>

namespace eng {

// Samples are clamped to [-1, 1]. False when the file can't be written or
// the input is not whole frames.
bool write_wav(const std::string& path, const std::vector<float>& stereo_interleaved, int sample_rate);

} // namespace eng
