/*
 * Builds the whole WAV image in memory, a 44-byte header and then the samples, and writes it in
 * one go, so bad input is refused before the path is touched.
 */
#include "app/wav_writer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

namespace eng {

namespace {

// Low byte first whatever the machine's own order, as RIFF wants: 0x1234 goes out as 34 12.
void put16(std::string& b, std::uint16_t v) {
    b.push_back(static_cast<char>(v & 0xff));
    b.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& b, std::uint32_t v) {
    put16(b, static_cast<std::uint16_t>(v & 0xffff));
    put16(b, static_cast<std::uint16_t>(v >> 16));
}

} // namespace

bool write_wav(const std::string& path, const std::vector<float>& stereo_interleaved, int sample_rate) {
    constexpr std::uint16_t channels = 2, bits = 16;
    if (sample_rate <= 0 || stereo_interleaved.size() % channels != 0) return false;
    // At most 536870911 samples pass, or 1073741822 bytes, so the 32-bit sizes below cannot wrap.
    if (stereo_interleaved.size() > 0x3fffffffu / 2) return false;  // past what RIFF sizes hold
    const auto data_bytes = static_cast<std::uint32_t>(stereo_interleaved.size() * 2);
    std::string b;
    b.reserve(44 + data_bytes);
    b += "RIFF";
    put32(b, 36 + data_bytes);
    b += "WAVEfmt ";
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, channels);
    put32(b, static_cast<std::uint32_t>(sample_rate));
    put32(b, static_cast<std::uint32_t>(sample_rate) * channels * bits / 8);
    put16(b, channels * bits / 8);
    put16(b, bits);
    b += "data";
    put32(b, data_bytes);
    for (float s : stereo_interleaved) {
        // NaN has to be caught here, since clamp would let it through to lround; 1.0 becomes 32767
        // and -1.0 becomes -32767.
        float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        auto v = static_cast<std::int16_t>(std::lround(c * 32767.0f));
        put16(b, static_cast<std::uint16_t>(v));
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
    return static_cast<bool>(out);
}

} // namespace eng
