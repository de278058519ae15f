#pragma once
// The synthesizer's tone source: chip-style waveforms from a phase counter.
// Pulse and saw edges are smoothed (polyBLEP) so high notes don't alias
// into a harsh buzz; noise is sample-and-hold at the given rate, which is
// what makes low "rates" rumble and high ones hiss.
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/audio/audio_clip.hpp"

namespace eng {

enum class waveform { square, pulse, triangle, saw, sine, noise };

// "square", "pulse", "triangle", "saw", "sine", "noise".
std::optional<waveform> waveform_from_name(std::string_view name);

class oscillator {
public:
    explicit oscillator(waveform wave, std::uint32_t seed = 0x2545f491u) : wave_(wave), noise_(seed | 1u) {}

    // One sample, about -1..1, at freq Hz. duty is the pulse's high part (0..1);
    // a square is a pulse at 0.5 whatever duty says.
    float next(float freq, float duty) {
        float dt = freq * (1.0f / audio_sample_rate);
        switch (wave_) {
        case waveform::square: return step<waveform::square>(dt, duty);
        case waveform::pulse: return step<waveform::pulse>(dt, duty);
        case waveform::triangle: return step<waveform::triangle>(dt, duty);
        case waveform::saw: return step<waveform::saw>(dt, duty);
        case waveform::sine: return step<waveform::sine>(dt, duty);
        case waveform::noise: return step<waveform::noise>(dt, duty);
        }
        return 0.0f;
    }

    waveform wave() const { return wave_; }

    // next() for a wave known at compile time, with the phase step dt
    // (freq / sample rate) given: the tight loop of the song renderer.
    template <waveform W>
    float step(float dt, float duty) {
        if (dt < 0.0f) dt = 0.0f;
        float out = 0.0f;
        if constexpr (W == waveform::square) out = pulse(0.5f, dt);
        else if constexpr (W == waveform::pulse) out = pulse(duty, dt);
        else if constexpr (W == waveform::triangle) out = phase_ < 0.5f ? 4.0f * phase_ - 1.0f : 3.0f - 4.0f * phase_;
        else if constexpr (W == waveform::saw) out = 2.0f * phase_ - 1.0f - blep(phase_, dt);
        else if constexpr (W == waveform::sine) out = fast_sine(phase_);
        else {
            if (dt >= 1.0f || dt <= 0.0f || phase_ + dt >= 1.0f || phase_ == 0.0f) held_ = random();
            out = held_;
        }
        phase_ += dt;
        if (phase_ >= 1.0f) {
            phase_ -= 1.0f;
            if (phase_ >= 1.0f) phase_ = 0.0f;  // only noise steps past a whole cycle
        }
        return out;
    }

    // Adds n samples to out, scaled by a gain that starts at `gain` and moves
    // by `slope` each sample. The same waves as next(), written without
    // branches so the compiler can vectorize the song renderer's inner loop.
    void add_block(float freq, float duty, float gain, float slope, float* out, std::size_t n) {
        switch (wave_) {
        case waveform::square: add_block_as<waveform::square>(freq, duty, gain, slope, out, n); break;
        case waveform::pulse: add_block_as<waveform::pulse>(freq, duty, gain, slope, out, n); break;
        case waveform::triangle: add_block_as<waveform::triangle>(freq, duty, gain, slope, out, n); break;
        case waveform::saw: add_block_as<waveform::saw>(freq, duty, gain, slope, out, n); break;
        case waveform::sine: add_block_as<waveform::sine>(freq, duty, gain, slope, out, n); break;
        case waveform::noise: add_block_as<waveform::noise>(freq, duty, gain, slope, out, n); break;
        }
    }

    template <waveform W>
    void add_block_as(float freq, float duty, float gain, float slope, float* out, std::size_t n) {
        float dt = freq * (1.0f / audio_sample_rate);
        if constexpr (W == waveform::noise) {
            for (std::size_t i = 0; i < n; ++i) out[i] += step<W>(dt, duty) * (gain + slope * static_cast<float>(i));
        } else {
            dt = dt < 0.0f ? 0.0f : (dt > 0.5f ? 0.5f : dt);
            duty = W == waveform::square ? 0.5f : (duty < 0.01f ? 0.01f : (duty > 0.99f ? 0.99f : duty));
            const float inv_dt = dt > 0.0f ? 1.0f / dt : 0.0f;
            // Short runs keep start + dt * i precise; an int index because
            // size_t to float does not vectorize.
            constexpr std::size_t run = 256;
            for (std::size_t at = 0; at < n; at += run) {
                const int count = static_cast<int>(n - at < run ? n - at : run);
                const float start = phase_;
                float* o = out + at;
                for (int i = 0; i < count; ++i) {
                    float p = start + dt * static_cast<float>(i);
                    p -= static_cast<float>(static_cast<int>(p));
                    o[i] += shape<W>(p, dt, inv_dt, duty) * (gain + slope * static_cast<float>(i));
                }
                float end = start + dt * static_cast<float>(count);
                phase_ = end - static_cast<float>(static_cast<int>(end));
                gain += slope * static_cast<float>(count);
            }
        }
    }

private:
    // 1 when x >= y, else 0, for x - y within (-1, 1). Truncation instead of a
    // float comparison, which GCC will not vectorize under its default
    // trapping-math rules.
    static float at_least(float x, float y) { return static_cast<float>(static_cast<int>(x - y + 1.0f)); }

    template <waveform W>
    static float shape(float p, float dt, float inv_dt, float duty) {
        if constexpr (W == waveform::triangle) {
            return 1.0f - 4.0f * std::fabs(p - 0.5f);
        } else if constexpr (W == waveform::saw) {
            return 2.0f * p - 1.0f - smooth_edge(p, dt, inv_dt);
        } else if constexpr (W == waveform::sine) {
            float q = 1.0f - 2.0f * p;
            float y = 4.0f * q * (1.0f - std::fabs(q));
            return 0.225f * (y * std::fabs(y) - y) + y;
        } else {
            float v = 1.0f - 2.0f * at_least(p, duty);
            float fall = p + 1.0f - duty;
            fall -= static_cast<float>(static_cast<int>(fall));
            v += smooth_edge(p, dt, inv_dt) - smooth_edge(fall, dt, inv_dt);
            return v - (2.0f * duty - 1.0f);
        }
    }

    // blep() without branches; dt is at most 0.5, so at most one side applies.
    static float smooth_edge(float t, float dt, float inv_dt) {
        float a = t * inv_dt;
        float rise = a + a - a * a - 1.0f;
        float c = (t - 1.0f) * inv_dt;
        float fall = c * c + c + c + 1.0f;
        return rise * (1.0f - at_least(t, dt)) + fall * at_least(t, 1.0f - dt);
    }

    static float blep(float t, float dt) {
        if (dt <= 0.0f) return 0.0f;
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0f;
        }
        if (t > 1.0f - dt) {
            t = (t - 1.0f) / dt;
            return t * t + t + t + 1.0f;
        }
        return 0.0f;
    }

    float pulse(float duty, float dt) const {
        if (duty < 0.01f) duty = 0.01f;
        if (duty > 0.99f) duty = 0.99f;
        float v = phase_ < duty ? 1.0f : -1.0f;
        float fall = phase_ + 1.0f - duty;
        if (fall >= 1.0f) fall -= 1.0f;
        v += blep(phase_, dt) - blep(fall, dt);
        return v - (2.0f * duty - 1.0f);  // no DC, so thin pulses mix as loud as they sound
    }

    // sin(2 pi phase) to about 0.1 %, cheaper than std::sin per sample.
    static float fast_sine(float phase) {
        float p = 1.0f - 2.0f * phase;  // sin(2 pi phase) = sin(pi p)
        float y = 4.0f * p * (1.0f - (p < 0.0f ? -p : p));
        return 0.225f * (y * (y < 0.0f ? -y : y) - y) + y;
    }

    float random() {
        noise_ = noise_ * 1664525u + 1013904223u;
        return static_cast<float>(noise_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
    }

    waveform wave_;
    float phase_ = 0.0f;
    std::uint32_t noise_;
    float held_ = 0.0f;
};

} // namespace eng
