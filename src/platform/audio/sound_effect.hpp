#pragma once
// Sound effects described as text (assets/audio/sfx/*.txt) and rendered to
// samples.
//
// One command per line, words split by spaces; a word starting with '#'
// comments out the rest of the line. Lines before the first "layer" are
// about the whole effect:
//   duration SECONDS        clip length, 0.01 .. 10 (required)
//   volume GAIN             overall gain, 0 .. 4 (default 1)
//   echo DELAY FEEDBACK     repeat every DELAY seconds, each repeat FEEDBACK
//                           (0 .. 0.95) times as loud as the one before
// "layer" starts a tone; layers are added together. Inside a layer:
//   wave NAME [DUTY]        square | pulse | triangle | saw | sine | noise;
//                           DUTY is the pulse's high part (default 0.5)
//   duty FROM TO            pulse width sweeping over the layer
//   freq HZ [TO_HZ]         pitch, gliding (exponentially) to TO_HZ over the
//                           layer; for noise, how often a new random value
//                           comes (0 or left out = every sample)
//   slide linear            glide in a straight line instead
//   env A D S R             attack, decay (s), sustain level, release (s)
//   vibrato RATE SEMITONES  pitch wobble, RATE per second
//   arp STEP [once] SEMITONES...
//                           step through pitch offsets every STEP seconds,
//                           cycling, or stopping on the last with "once"
//   lowpass HZ [TO_HZ]      darken, the cutoff gliding to TO_HZ
//   highpass HZ             thin out
//   volume GAIN             layer gain (default 1)
//   start SECONDS           when the layer begins (default 0)
//   length SECONDS          how long it lasts with its release (default: to
//                           the end of the effect)
//
// Example, a short blip:
//   duration 0.1
//   layer
//     wave pulse 0.25
//     freq 1200 400
//     env 0.002 0.03 0.5 0.05
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/audio/envelope.hpp"
#include "platform/audio/oscillator.hpp"
#include "platform/audio/text_lines.hpp"

namespace eng {

struct effect_layer {
    waveform wave = waveform::square;
    float duty = 0.5f;
    float duty_end = -1.0f;  // < 0: no sweep
    float freq = 440.0f;
    float freq_end = -1.0f;  // < 0: no glide
    bool freq_given = false; // noise without a freq is plain white noise
    bool slide_linear = false;
    envelope env{0.002f, 0.05f, 0.6f, 0.05f};
    float vibrato_rate = 0.0f;
    float vibrato_depth = 0.0f;  // semitones
    float arp_step = 0.0f;       // 0: no arpeggio
    bool arp_once = false;
    std::vector<float> arp;      // semitone offsets
    float lowpass = 0.0f;        // 0: off
    float lowpass_end = -1.0f;
    float highpass = 0.0f;
    float volume = 1.0f;
    float start = 0.0f;
    float length = -1.0f;        // < 0: to the end
    std::uint32_t seed = 1;
};

struct sound_effect {
    float duration = 0.0f;
    float volume = 1.0f;
    float echo_delay = 0.0f;
    float echo_feedback = 0.0f;
    std::vector<effect_layer> layers;
};

// Reads the text; on the first problem fills report and returns false.
bool parse_sound_effect(std::string_view text, sound_effect& out, parse_report& report);

// Mono samples at audio_sample_rate, peak at most 1.
// How many samples the effect lasts, rendered or not.
std::size_t sound_effect_samples(const sound_effect& effect);
std::vector<float> render_sound_effect(const sound_effect& effect);

} // namespace eng
