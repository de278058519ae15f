#pragma once
// A sound made by the synthesizer, kept as 16-bit mono samples: half the
// memory of floats for the eight minutes of music the game holds, and no
// difference anyone can hear.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace eng {

constexpr int audio_sample_rate = 44100;

struct audio_clip {
    static constexpr float full_scale = 32767.0f;

    std::string name;
    std::vector<std::int16_t> pcm;  // mono, audio_sample_rate per second
    // Where a looping voice jumps back to on reaching the end, so a song can
    // play its intro once and then loop the rest.
    std::size_t loop_start = 0;
    // How long a clip made without its samples lasts: a host that plays no
    // sound (a replay check) needs only that. It counts as that long for
    // whoever asks, and mixes as silence.
    std::size_t unrendered_size = 0;
    // Made without its samples while they are being made elsewhere (a
    // window's thread): voices on it keep their place in silence until
    // they come, so the song plays on in time.
    bool samples_coming = false;

    std::size_t size() const { return pcm.empty() ? unrendered_size : pcm.size(); }
    bool empty() const { return size() == 0; }
    bool has_samples() const { return !pcm.empty(); }
    float sample(std::size_t i) const { return static_cast<float>(pcm[i]) * (1.0f / full_scale); }
    float length() const { return static_cast<float>(size()) / audio_sample_rate; }

    // Stores float samples, clipped to -1..1 (anything not a number is silence).
    void set_samples(std::span<const float> samples) {
        unrendered_size = 0;
        samples_coming = false;
        pcm.clear();
        append_samples(samples);
    }
    void append_samples(std::span<const float> samples) {
        const std::size_t at = pcm.size();
        pcm.resize(at + samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) pcm[at + i] = to_pcm(samples[i]);
    }
    // Rounded to the nearest step, halves to even as lrint does: adding and
    // taking away 1.5 * 2^23 leaves a float of that size no fraction bits,
    // and unlike a call to lrint it compiles to a few instructions a sample.
    static std::int16_t to_pcm(float x) {
        if (!std::isfinite(x)) return 0;
        constexpr float round_to_whole = 12582912.0f;
        const float scaled = std::clamp(x, -1.0f, 1.0f) * full_scale;
        return static_cast<std::int16_t>((scaled + round_to_whole) - round_to_whole);
    }
    static audio_clip from_samples(std::string name, std::span<const float> samples, std::size_t loop_start = 0) {
        audio_clip c;
        c.name = std::move(name);
        c.set_samples(samples);
        c.loop_start = loop_start;
        return c;
    }
    std::vector<float> samples() const {
        std::vector<float> out(pcm.size());
        for (std::size_t i = 0; i < pcm.size(); ++i) out[i] = sample(i);
        return out;
    }
};

} // namespace eng
