#pragma once
// The mixer: a fixed set of voices, each playing one clip, summed into
// 44100 Hz interleaved stereo for the front-end. Output position is the
// mixer's own business; whether a sound counts as playing for the game is
// kept in game time by voice_clock, so headless and windowed runs agree.
#include <array>
#include <cstdint>

#include "platform/audio/audio_clip.hpp"

namespace eng {

// A handle to a voice: the slot plus the generation it was started with, so
// an id kept after its sound ended (and the slot reused) is simply ignored.
struct voice_id {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;  // 0 never names a voice
    bool valid() const { return generation != 0; }
    friend bool operator==(voice_id, voice_id) = default;
};

constexpr int mixer_voice_count = 32;

class mixer {
public:
    // Starts a clip. The clip must outlive the voice (clips live in the sound
    // bank for the whole run). Returns an invalid id for a null or empty
    // clip. When all voices are busy the oldest one-shot is cut off.
    voice_id play(const audio_clip* clip, float volume = 1.0f, float pitch = 1.0f, bool loop = false);
    void stop(voice_id id);
    void stop_all();
    // Silences at once every voice playing this clip, before its samples go.
    void forget(const audio_clip* clip);
    void set_volume(voice_id id, float volume);  // 0..4, linear gain
    void set_pitch(voice_id id, float pitch);    // playback rate; 0.5 is an octave down
    bool is_playing(voice_id id) const;
    int playing_count() const;

    void set_master_volume(float volume);  // 0..1
    float master_volume() const { return master_; }
    // Global pause: every voice holds its place and the output is silence.
    void set_paused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    // Writes frames * 2 floats (left, right), always within [-1, 1].
    void mix(float* out_stereo_interleaved, int frames);

private:
    struct voice {
        const audio_clip* clip = nullptr;
        std::uint32_t generation = 0;
        std::uint64_t started = 0;  // play order, for stealing the oldest
        double position = 0.0;      // in samples of the clip
        float pitch = 1.0f;
        float volume = 1.0f;        // target gain
        float gain = 1.0f;          // gain now, slides to volume to avoid clicks
        bool loop = false;
        bool active = false;
        bool stopping = false;      // fading out after stop(); not playing any more
    };

    voice* find(voice_id id);
    const voice* find(voice_id id) const;
    int free_slot() const;
    void mix_voice(voice& v, float* out, int frames);
    void keep_time(voice& v, const audio_clip& s, int frames);  // a clip with its samples still coming
    void limit(float* out, int frames);

    std::array<voice, mixer_voice_count> voices_{};
    std::uint64_t play_count_ = 0;
    float master_ = 1.0f;
    float limiter_gain_ = 1.0f;
    bool paused_ = false;
};

} // namespace eng
