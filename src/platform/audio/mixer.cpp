#include "platform/audio/mixer.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

// Volume changes and stops slide over about 5 ms instead of jumping.
constexpr float gain_slide_per_sample = 1.0f / 220.0f;
// The limiter, in two smooth stages. A gain rides down over about 2 ms
// while the mix goes over limiter_threshold and back up, steadily, within
// 100 ms;
// a soft knee above limiter_knee bends what the gain has not caught yet (the
// first milliseconds of an explosion) toward limiter_ceiling. The knee's
// curve keeps rising however loud the input, so a peak is rounded, never
// cut flat, and everything below the knee passes untouched.
constexpr float limiter_threshold = 0.9f;
constexpr float limiter_knee = 0.8f;
constexpr float limiter_ceiling = 0.98f;
constexpr float limiter_attack = 0.0113f;     // per sample: 1 - e^(-1 / 2 ms)
constexpr float limiter_release = 1.0f / (0.1f * audio_sample_rate);  // per sample: full scale in 100 ms

float soft_knee(float x) {
    const float a = std::fabs(x);
    if (a <= limiter_knee) return x;
    constexpr float room = limiter_ceiling - limiter_knee;
    const float u = (a - limiter_knee) / room;  // 0 at the knee, slope 1 there
    return std::copysign(limiter_knee + room * (u / (1 + u)), x);
}

float sane_volume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 4.0f) : 0.0f; }
float sane_pitch(float p) { return std::isfinite(p) ? std::clamp(p, 0.01f, 16.0f) : 1.0f; }

float slide(float now, float target) {
    if (now < target) return std::min(now + gain_slide_per_sample, target);
    return std::max(now - gain_slide_per_sample, target);
}

} // namespace

voice_id mixer::play(const audio_clip* clip, float volume, float pitch, bool loop) {
    if (!clip || clip->empty()) return {};
    int slot = free_slot();
    voice& v = voices_[static_cast<std::size_t>(slot)];
    std::uint32_t generation = v.generation + 1;
    if (generation == 0) generation = 1;  // wrapped: 0 stays the invalid id
    v = voice{};
    v.clip = clip;
    v.generation = generation;
    v.started = ++play_count_;
    v.volume = v.gain = sane_volume(volume);
    v.pitch = sane_pitch(pitch);
    v.loop = loop;
    v.active = true;
    return {static_cast<std::uint32_t>(slot), generation};
}

int mixer::free_slot() const {
    // A free slot, else the oldest one-shot, else the oldest loop.
    int oldest_shot = -1, oldest_any = 0;
    for (int i = 0; i < mixer_voice_count; ++i) {
        const voice& v = voices_[static_cast<std::size_t>(i)];
        if (!v.active) return i;
        if (v.started < voices_[static_cast<std::size_t>(oldest_any)].started) oldest_any = i;
        bool shot = !v.loop || v.stopping;
        if (shot && (oldest_shot < 0 || v.started < voices_[static_cast<std::size_t>(oldest_shot)].started))
            oldest_shot = i;
    }
    return oldest_shot >= 0 ? oldest_shot : oldest_any;
}

mixer::voice* mixer::find(voice_id id) {
    if (!id.valid() || id.slot >= voices_.size()) return nullptr;
    voice& v = voices_[id.slot];
    return (v.active && !v.stopping && v.generation == id.generation) ? &v : nullptr;
}

const mixer::voice* mixer::find(voice_id id) const {
    return const_cast<mixer*>(this)->find(id);
}

void mixer::stop(voice_id id) {
    if (voice* v = find(id)) {
        v->stopping = true;
        v->volume = 0.0f;
    }
}

void mixer::stop_all() {
    for (voice& v : voices_)
        if (v.active) {
            v.stopping = true;
            v.volume = 0.0f;
        }
}

void mixer::forget(const audio_clip* clip) {
    for (voice& v : voices_)
        if (v.active && v.clip == clip) v.active = false;
}

void mixer::set_volume(voice_id id, float volume) {
    if (voice* v = find(id)) v->volume = sane_volume(volume);
}

void mixer::set_pitch(voice_id id, float pitch) {
    if (voice* v = find(id)) v->pitch = sane_pitch(pitch);
}

bool mixer::is_playing(voice_id id) const { return find(id) != nullptr; }

int mixer::playing_count() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [](const voice& v) { return v.active && !v.stopping; }));
}

void mixer::set_master_volume(float volume) {
    master_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
}

void mixer::mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::memset(out, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
    if (paused_) return;
    bool any = false;
    for (voice& v : voices_)
        if (v.active) {
            mix_voice(v, out, frames);
            any = true;
        }
    // Silence through a limiter at rest stays silence: with nothing playing
    // the work is the clearing alone.
    if (any || limiter_gain_ != 1.0f) limit(out, frames);
}

void mixer::mix_voice(voice& v, float* out, int frames) {
    const audio_clip& s = *v.clip;
    if (!s.has_samples()) {
        if (s.samples_coming && !s.empty() && !v.stopping) keep_time(v, s, frames);
        else v.active = false;  // freed, or never made: nothing to play
        return;
    }
    const double size = static_cast<double>(s.size());
    const double loop_from = static_cast<double>(std::min(s.loop_start, s.size() - 1));
    const double step = v.pitch;
    for (int f = 0; f < frames; ++f) {
        if (v.position >= size) {
            if (!v.loop) {
                v.active = false;
                return;
            }
            v.position = loop_from + std::fmod(v.position - size, size - loop_from);
        }
        auto i = static_cast<std::size_t>(v.position);
        float frac = static_cast<float>(v.position - static_cast<double>(i));
        std::size_t j = i + 1;
        const float here = s.sample(i);
        const float next = j < s.size() ? s.sample(j) : (v.loop ? s.sample(static_cast<std::size_t>(loop_from)) : 0.0f);
        float x = here + (next - here) * frac;
        v.gain = slide(v.gain, v.volume);
        x *= v.gain;
        out[2 * f] += x;
        out[2 * f + 1] += x;
        v.position += step;
        if (v.stopping && v.gain <= 0.0f) {
            v.active = false;
            return;
        }
    }
}

void mixer::keep_time(voice& v, const audio_clip& s, int frames) {
    const double size = static_cast<double>(s.size());
    v.position += v.pitch * frames;
    if (v.position < size) return;
    if (!v.loop) {
        v.active = false;
        return;
    }
    const double loop_from = static_cast<double>(std::min(s.loop_start, s.size() - 1));
    v.position = loop_from + std::fmod(v.position - size, size - loop_from);
}

void mixer::limit(float* out, int frames) {
    for (int f = 0; f < frames; ++f) {
        float& l = out[2 * f];
        float& r = out[2 * f + 1];
        if (!std::isfinite(l)) l = 0.0f;
        if (!std::isfinite(r)) r = 0.0f;
        l *= master_;
        r *= master_;
        const float peak = std::max(std::fabs(l), std::fabs(r));
        const float target = peak > limiter_threshold ? limiter_threshold / peak : 1.0f;
        if (target < limiter_gain_) limiter_gain_ += (target - limiter_gain_) * limiter_attack;
        else limiter_gain_ = std::min(target, limiter_gain_ + limiter_release);
        l = std::clamp(soft_knee(l * limiter_gain_), -1.0f, 1.0f);
        r = std::clamp(soft_knee(r * limiter_gain_), -1.0f, 1.0f);
    }
}

} // namespace eng
