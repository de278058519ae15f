// Sound effect text: [1] command tables, [2] parser, [3] rendering.
#include "platform/audio/sound_effect.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/one_pole.hpp"

namespace eng {

namespace {

// ---- [1] command tables ----------------------------------------------------

constexpr double max_duration = 10.0;
constexpr double max_freq = 22050.0;

float f(double v) { return static_cast<float>(v); }

// Reads the number after the command word. When it is malformed or out of range, out keeps its old
// value and the report holds the reason.
bool one(const text_line& l, double lo, double hi, float& out, parse_report& r) {
    double v = 0;
    if (!read_numbers(l, 1, 1, lo, hi, &v, r)) return false;
    out = f(v);
    return true;
}

// A value and, when a second is given, where it sweeps to.
bool one_or_two(const text_line& l, double lo, double hi, float& a, float& b, parse_report& r) {
    // The second slot starts at -1 and is read only when the line has a third word. "freq 1200
    // 400" gives 1200 and 400, while "freq 1200" gives 1200 and -1, which the layer's fields take
    // as no glide.
    double v[2] = {0, -1};
    std::size_t n = l.words.size() >= 3 ? 2 : 1;
    if (!read_numbers(l, 1, n, lo, hi, v, r)) return false;
    a = f(v[0]);
    b = f(v[1]);
    return true;
}

bool fail(const text_line& l, parse_report& r, std::string what) {
    r.fail(l.number, std::move(what));
    return false;
}

// Ties a command word to the function that reads its line. apply returns false once it has put the
// problem in the report, and the parser then stops.
struct effect_entry {
    std::string_view key;
    bool (*apply)(const text_line&, sound_effect&, parse_report&);
};

const effect_entry effect_commands[] = {
    {"duration",
     [](const text_line& l, sound_effect& e, parse_report& r) { return one(l, 0.01, max_duration, e.duration, r); }},
    {"volume", [](const text_line& l, sound_effect& e, parse_report& r) { return one(l, 0, 4, e.volume, r); }},
    {"echo",
     [](const text_line& l, sound_effect& e, parse_report& r) {
         double v[2];
         // Both numbers are read against one shared range, 0 to 2, so each needs its own narrower
         // limit below.
         if (!read_numbers(l, 1, 2, 0, 2, v, r)) return false;
         if (v[0] < 0.01) return fail(l, r, "echo delay below 0.01 s");
         if (v[1] > 0.95) return fail(l, r, "echo feedback above 0.95 never fades");
         e.echo_delay = f(v[0]);
         e.echo_feedback = f(v[1]);
         return true;
     }},
};

struct layer_entry {
    std::string_view key;
    bool (*apply)(const text_line&, effect_layer&, parse_report&);
};

// A duty after the name is optional, and without one y.duty stays as it was, so a "duty" line
// given before "wave" still counts.
bool wave_cmd(const text_line& l, effect_layer& y, parse_report& r) {
    if (l.words.size() < 2) return fail(l, r, "'wave' needs a name");
    std::optional<waveform> w = waveform_from_name(l.words[1]);
    if (!w) return fail(l, r, "unknown wave '" + std::string(l.words[1]) + "'");
    y.wave = *w;
    if (l.words.size() < 3) return true;
    double duty = 0.5;
    if (!read_numbers(l, 2, 1, 0.01, 0.99, &duty, r)) return false;
    y.duty = f(duty);
    return true;
}

bool env_cmd(const text_line& l, effect_layer& y, parse_report& r) {
    double v[4];
    if (!read_numbers(l, 1, 4, 0, max_duration, v, r)) return false;
    // The four values share the range of the times, 0 to max_duration, but the sustain is a level
    // and has to stay within 1.
    if (v[2] > 1) return fail(l, r, "envelope sustain above 1");
    y.env = {f(v[0]), f(v[1]), f(v[2]), f(v[3])};
    return true;
}

// Reads the step, an optional "once", then at least one offset. The lower limit of 0.005 s on the
// step matters beyond this function: render_layer divides by arp_step whenever the layer has
// offsets.
bool arp_cmd(const text_line& l, effect_layer& y, parse_report& r) {
    double step = 0;
    if (!read_numbers(l, 1, 1, 0.005, max_duration, &step, r)) return false;
    std::size_t at = 2;
    if (at < l.words.size() && l.words[at] == "once") {
        y.arp_once = true;
        ++at;
    }
    if (at >= l.words.size()) return fail(l, r, "'arp' needs semitone offsets");
    y.arp_step = f(step);
    y.arp.clear();
    for (; at < l.words.size(); ++at) {
        double s = 0;
        // Offsets are read one at a time, starting at word index at, because their number is open;
        // each may be up to four octaves either way.
        if (!read_numbers(l, at, 1, -48, 48, &s, r)) return false;
        y.arp.push_back(f(s));
    }
    return true;
}

const layer_entry layer_commands[] = {
    {"wave", wave_cmd},
    {"env", env_cmd},
    {"arp", arp_cmd},
    {"duty",
     [](const text_line& l, effect_layer& y, parse_report& r) {
         double v[2];
         if (!read_numbers(l, 1, 2, 0.01, 0.99, v, r)) return false;
         y.duty = f(v[0]);
         y.duty_end = f(v[1]);
         return true;
     }},
    {"freq",
     [](const text_line& l, effect_layer& y, parse_report& r) {
         // The default of 440 Hz cannot be told from a written one, so the flag records that the
         // line was there; render_layer needs it for noise.
         y.freq_given = true;
         return one_or_two(l, 0, max_freq, y.freq, y.freq_end, r);
     }},
    {"slide",
     [](const text_line& l, effect_layer& y, parse_report& r) {
         if (l.words.size() != 2 || (l.words[1] != "linear" && l.words[1] != "exp"))
             return fail(l, r, "'slide' takes 'linear' or 'exp'");
         y.slide_linear = l.words[1] == "linear";
         return true;
     }},
    {"vibrato",
     [](const text_line& l, effect_layer& y, parse_report& r) {
         double v[2];
         if (!read_numbers(l, 1, 2, 0, 100, v, r)) return false;
         if (v[1] > 24) return fail(l, r, "vibrato deeper than 24 semitones");
         y.vibrato_rate = f(v[0]);
         y.vibrato_depth = f(v[1]);
         return true;
     }},
    {"lowpass",
     [](const text_line& l, effect_layer& y, parse_report& r) {
         // The least cutoff is 1 Hz, so a written value can never be mistaken for 0, which means
         // the filter is off.
         return one_or_two(l, 1, max_freq, y.lowpass, y.lowpass_end, r);
     }},
    {"highpass",
     [](const text_line& l, effect_layer& y, parse_report& r) { return one(l, 1, max_freq, y.highpass, r); }},
    {"volume", [](const text_line& l, effect_layer& y, parse_report& r) { return one(l, 0, 4, y.volume, r); }},
    {"start",
     [](const text_line& l, effect_layer& y, parse_report& r) { return one(l, 0, max_duration, y.start, r); }},
    {"length",
     [](const text_line& l, effect_layer& y, parse_report& r) { return one(l, 0.001, max_duration, y.length, r); }},
};

// ---- [3] rendering helpers ---------------------------------------------------

// 2^x for the small x of vibrato, without a libm call per sample.
float exp2_small(float x) { return 1.0f + x * (0.6931472f + x * (0.2402265f + x * 0.0555041f)); }

// Adds one layer into out, which already holds the layers before it. Everything that glides is
// advanced sample by sample from running values, so the loop has to go through the samples in
// order.
void render_layer(const effect_layer& y, float total, std::vector<float>& out) {
    const auto sr = static_cast<float>(audio_sample_rate);
    const float length = y.length > 0.0f ? y.length : total - y.start;
    const auto first = static_cast<std::size_t>(y.start * sr);
    // Also guards the subtraction on the next line: with first beyond the end, out.size() - first
    // would wrap round to a huge count.
    if (length <= 0.0f || first >= out.size()) return;
    const std::size_t count = std::min(out.size() - first, static_cast<std::size_t>(length * sr));
    // The release is taken out of the layer's length, not added after it. A layer of 0.1 s with a
    // release of 0.05 s is held for 0.05 s; a release longer than the layer leaves no held part.
    const float held = std::max(0.0f, length - y.env.release);
    // At least 1, since the glides below divide by it even when the layer is too short for a
    // single sample.
    const float n = static_cast<float>(std::max<std::size_t>(count, 1));

    // Glides step by a fixed ratio (or amount) per sample.
    const bool glide = y.freq_end >= 0.0f;
    // A ratio needs both ends above zero, so a glide from or to 0 Hz falls back to the straight
    // line. From 1200 to 400 Hz, the exponential glide passes about 693 Hz halfway and the
    // straight one 800 Hz.
    const bool exp_glide = glide && !y.slide_linear && y.freq > 0.0f && y.freq_end > 0.0f;
    const float freq_mul = exp_glide ? std::pow(y.freq_end / y.freq, 1.0f / n) : 1.0f;
    const float freq_add = (glide && !exp_glide) ? (y.freq_end - y.freq) / n : 0.0f;
    const float duty_add = y.duty_end >= 0.0f ? (y.duty_end - y.duty) / n : 0.0f;

    std::vector<float> arp_ratio;
    // Worked out once per offset rather than per sample: +12 becomes 2, and +7 about 1.498.
    for (float s : y.arp) arp_ratio.push_back(std::exp2(s / 12.0f));

    // Multiplying by an odd constant keeps different seeds different in 32 bits, so noise layers
    // do not share a seed, and the same text gives the same samples every time.
    oscillator osc(y.wave, 0x9e3779b9u * y.seed);
    oscillator lfo(waveform::sine);
    one_pole low, high;
    high.set_cutoff(y.highpass);
    const bool lowpass_glide = y.lowpass > 0.0f && y.lowpass_end > 0.0f;
    // The cutoff moves once every 16 samples, hence 16 / n in the exponent. From 8000 to 500 Hz
    // over 1600 samples it takes 100 moves, each multiplying by about 0.973. This glide is a ratio
    // even under "slide linear".
    const float lowpass_mul = lowpass_glide ? std::pow(y.lowpass_end / y.lowpass, 16.0f / n) : 1.0f;
    float cutoff = y.lowpass;
    low.set_cutoff(cutoff);

    // Noise without a "freq" line runs at 0, a new random value every sample, instead of at the
    // default 440.
    float freq = (y.wave == waveform::noise && !y.freq_given) ? 0.0f : y.freq;
    float duty = y.duty;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / sr;
        float pitch = freq;
        if (!arp_ratio.empty()) {
            // With offsets 0 4 7 and a step of 0.05 s, t = 0.17 gives step 3: it wraps to the
            // first offset, or with "once" stays on the last.
            auto step = static_cast<std::size_t>(t / y.arp_step);
            step = y.arp_once ? std::min(step, arp_ratio.size() - 1) : step % arp_ratio.size();
            pitch *= arp_ratio[step];
        }
        // Semitones over 12 are octaves, the exponent exp2_small expects. It scales pitch, not
        // freq, so the wobble never builds up in the glide.
        if (y.vibrato_depth > 0.0f) pitch *= exp2_small(lfo.next(y.vibrato_rate, 0.5f) * y.vibrato_depth / 12.0f);
        float x = osc.next(pitch, duty);
        if (y.lowpass > 0.0f) {
            if (lowpass_glide && (i & 15) == 15) low.set_cutoff(cutoff *= lowpass_mul);
            x = low.lowpass(x);
        }
        if (y.highpass > 0.0f) x = high.highpass(x);
        out[first + i] += x * y.env.level(t, held) * y.volume;
        // One formula serves both glides: the exponential one has freq_add 0, the straight one
        // freq_mul 1, and with no glide freq stays put.
        freq = freq * freq_mul + freq_add;
        duty += duty_add;
    }
}

// Works in place and forwards, so out[i - d] already carries earlier repeats and they chain: a
// feedback of 0.5 gives 0.5, 0.25, 0.125 at one, two and three delays. Going backwards would leave
// a single repeat. Repeats past the end of out are cut off.
void apply_echo(float delay, float feedback, std::vector<float>& out) {
    const auto d = static_cast<std::size_t>(delay * audio_sample_rate);
    if (feedback <= 0.0f || d == 0) return;
    for (std::size_t i = d; i < out.size(); ++i) out[i] += feedback * out[i - d];
}

} // namespace

// ---- [2] parser ----------------------------------------------------------------

bool parse_sound_effect(std::string_view text, sound_effect& out, parse_report& report) {
    // Starts from defaults, so nothing of an earlier effect survives. After a failure out holds
    // whatever was read up to the bad line.
    out = sound_effect{};
    for (const text_line& l : split_lines(text)) {
        const std::string_view key = l.words.front();
        if (key == "layer") {
            out.layers.emplace_back();
            // Numbered from 1 by position, so moving a noise layer within the text changes its
            // random values.
            out.layers.back().seed = static_cast<std::uint32_t>(out.layers.size());
            continue;
        }
        bool known = false;
        // The first "layer" line switches tables for good. "volume" is in both: before that line
        // it sets the whole effect's gain, after it the newest layer's. A repeated command
        // overwrites the earlier one.
        if (out.layers.empty()) {
            for (const effect_entry& e : effect_commands)
                if (e.key == key) {
                    known = true;
                    if (!e.apply(l, out, report)) return false;
                }
        } else {
            for (const layer_entry& e : layer_commands)
                if (e.key == key) {
                    known = true;
                    if (!e.apply(l, out.layers.back(), report)) return false;
                }
        }
        if (!known) {
            report.fail(l.number, "unknown command '" + std::string(key) + "'" +
                                      (out.layers.empty() ? " before the first layer" : " in a layer"));
            return false;
        }
    }
    // A written duration is at least 0.01, so 0 can only mean that the line was left out. Line
    // number 0 stands for the text as a whole.
    if (out.duration <= 0.0f) {
        report.fail(0, "no 'duration'");
        return false;
    }
    if (out.layers.empty()) {
        report.fail(0, "no 'layer'");
        return false;
    }
    return true;
}

// Both the renderer and the length-only path in synth.cpp take their count from here, so a clip's
// stated length matches its rendered one.
std::size_t sound_effect_samples(const sound_effect& effect) {
    return static_cast<std::size_t>(effect.duration * audio_sample_rate);
}

std::vector<float> render_sound_effect(const sound_effect& effect) {
    std::vector<float> out(sound_effect_samples(effect), 0.0f);
    for (const effect_layer& y : effect.layers) render_layer(y, effect.duration, out);
    // The echo runs on the summed layers and before the peak is measured, so the repeats count
    // towards the limit too.
    apply_echo(effect.echo_delay, effect.echo_feedback, out);
    // Measured after the gain. A peak of 1.96 halves every sample; an effect at or below 0.98 is
    // left as it is, never made louder.
    float peak = 0.0f;
    for (float& s : out) {
        s *= effect.volume;
        peak = std::max(peak, std::fabs(s));
    }
    // Loud layers add up past full scale; scale down rather than clip.
    if (peak > 0.98f)
        for (float& s : out) s *= 0.98f / peak;
    return out;
}

} // namespace eng
