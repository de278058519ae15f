// Song text.
//   [SECTION] drum kit          the table behind the drum letters
//   [SECTION] channel settings  the table behind "channel NAME WAVE ..."
//   [SECTION] tokens            notes, chords, holds and rests
//   [SECTION] parser            patterns, order, flattening into notes
//   [SECTION] rendering         notes and drums into one looping clip
#include "platform/audio/song.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "platform/audio/one_pole.hpp"

namespace eng {

namespace {

// Checked in parse_song once the rows are counted, before any note is made, so it also bounds the
// memory a render can ask for.
constexpr double max_song_seconds = 240.0;
// The mix is this much longer than the song's rows, and the 'env' setting caps its last number
// here so that a note's release fits in it.
constexpr float tail_seconds = 2.0f;  // room for releases and echoes past the end

// ============================================================================
// [SECTION] drum kit
// ============================================================================

struct drum_sound {
    // Kept in lower case: drum_index folds capitals before it compares, and read_token takes a
    // capital as an accent.
    char letter;
    float tone_from, tone_to, sweep;  // Hz, Hz, seconds of the pitch drop
    // The decay is the time in seconds in which the amplitude falls to 1/e, about 37 %. A level of
    // 0 leaves the tone out altogether.
    float tone_decay, tone_level;
    float noise_decay, noise_level;
    float noise_lowpass, noise_highpass;  // 0: off
};

// The place in this table is the drum's number: 'k' is 0, 's' is 1. drum_index hands it out, song
// notes carry it as their pitch, and the renderer indexes both this table and its cache of
// rendered hits with it.
constexpr drum_sound drum_kit[] = {
    // letter  tone: from   to   sweep  decay level  noise: decay level  lowpass highpass
    {'k', 150.0f, 48.0f, 0.07f, 0.11f, 1.00f, 0.006f, 0.50f, 3000.0f, 0.0f},
    {'s', 240.0f, 170.0f, 0.05f, 0.05f, 0.45f, 0.110f, 0.75f, 8000.0f, 500.0f},
    {'h', 0.0f, 0.0f, 0.0f, 0.0f, 0.00f, 0.030f, 0.60f, 0.0f, 7000.0f},
    {'o', 0.0f, 0.0f, 0.0f, 0.0f, 0.00f, 0.180f, 0.50f, 0.0f, 6000.0f},
    {'c', 0.0f, 0.0f, 0.0f, 0.0f, 0.00f, 0.550f, 0.45f, 14000.0f, 3500.0f},
    {'t', 130.0f, 80.0f, 0.12f, 0.20f, 0.85f, 0.030f, 0.25f, 2500.0f, 0.0f},
    {'m', 200.0f, 130.0f, 0.10f, 0.16f, 0.80f, 0.030f, 0.25f, 3500.0f, 0.0f},
};

// A new drum row needs drum_count raised with it.
static_assert(std::size(drum_kit) == song_renderer::drum_count);

// Gives the drum's place in drum_kit, so 'S' and 's' are both 1. Unknown letters give -1, which
// read_token turns into a bad token.
int drum_index(char letter) {
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    for (std::size_t i = 0; i < std::size(drum_kit); ++i)
        if (drum_kit[i].letter == letter) return static_cast<int>(i);
    return -1;
}

// ============================================================================
// [SECTION] channel settings
// ============================================================================

struct setting_entry {
    std::string_view key;
    // How many numbers follow the key. parse_channel reads them into an array of four, so this
    // must not go above 4.
    std::size_t count;
    // One range serves every number of the setting; where one of them needs a tighter limit, apply
    // caps it.
    double lo, hi;
    void (*apply)(instrument&, const double*);
};

const setting_entry channel_settings[] = {
    {"duty", 1, 0.01, 0.99, [](instrument& i, const double* v) { i.duty = static_cast<float>(v[0]); }},
    {"volume", 1, 0, 4, [](instrument& i, const double* v) { i.volume = static_cast<float>(v[0]); }},
    {"env", 4, 0, 10,
     [](instrument& i, const double* v) {
         // The shared range is 0 .. 10, so the last two numbers are cut down here: "env 0 0.1 5 3"
         // is kept as 0, 0.1, 1 and 2.
         i.env = {static_cast<float>(v[0]), static_cast<float>(v[1]), std::min(1.0f, static_cast<float>(v[2])),
                  std::min(static_cast<float>(v[3]), tail_seconds)};
     }},
    {"vibrato", 3, 0, 24,
     [](instrument& i, const double* v) {
         i.vibrato_rate = static_cast<float>(v[0]);
         i.vibrato_depth = static_cast<float>(v[1]);
         i.vibrato_delay = static_cast<float>(v[2]);
     }},
    {"pwm", 2, 0, 20,
     [](instrument& i, const double* v) {
         i.pwm_rate = static_cast<float>(v[0]);
         // With a duty of 0.5 this keeps the swinging pulse between about 0.05 and 0.95, short of
         // the ends where it would vanish.
         i.pwm_depth = std::min(0.45f, static_cast<float>(v[1]));
     }},
    {"arp_rate", 1, 1, 200, [](instrument& i, const double* v) { i.arp_rate = static_cast<float>(v[0]); }},
    {"transpose", 1, -48, 48, [](instrument& i, const double* v) { i.transpose = static_cast<int>(v[0]); }},
    {"echo", 2, 0, 64,
     [](instrument& i, const double* v) {
         i.echo_rows = static_cast<int>(v[0]);
         // Staying below 1 makes each repeat quieter than the one before; at 1 or more the echo
         // would never die away.
         i.echo_feedback = std::min(0.9f, static_cast<float>(v[1]));
     }},
};

// Fills ch from one 'channel' line and reports the first thing it can't read. Settings are applied
// from left to right, so a key given twice keeps its last values. Noise is refused as a wave
// although waveform_from_name knows it.
bool parse_channel(const text_line& l, song_channel& ch, parse_report& r) {
    if (l.words.size() < 3) {
        r.fail(l.number, "'channel' needs a name and a wave");
        return false;
    }
    ch.name = std::string(l.words[1]);
    if (l.words[2] == "drums") {
        ch.inst.drums = true;
        // Set before the settings are read, so a "volume" on the line still replaces it.
        ch.inst.volume = 0.5f;
    } else if (std::optional<waveform> w = waveform_from_name(l.words[2]); w && *w != waveform::noise) {
        ch.inst.wave = *w;
    } else {
        r.fail(l.number, "unknown channel wave '" + std::string(l.words[2]) + "'");
        return false;
    }
    // Each turn steps over a key and its numbers. In "channel lead square duty 0.25 volume 0.8" at
    // goes 3, 5, 7, and 7 is the word count, so the loop ends.
    for (std::size_t at = 3; at < l.words.size();) {
        const setting_entry* found = nullptr;
        for (const setting_entry& e : channel_settings)
            if (e.key == l.words[at]) found = &e;
        if (!found) {
            r.fail(l.number, "unknown channel setting '" + std::string(l.words[at]) + "'");
            return false;
        }
        double v[4] = {};
        // A copy of the line that begins at the key, so the setting's numbers start at word 1 just
        // as they do on a header line.
        text_line sub{l.number, {l.words.begin() + static_cast<std::ptrdiff_t>(at), l.words.end()}};
        if (!read_numbers(sub, 1, found->count, found->lo, found->hi, v, r)) return false;
        found->apply(ch.inst, v);
        at += 1 + found->count;
    }
    return true;
}

// ============================================================================
// [SECTION] tokens
// ============================================================================

enum class token_kind { note, hold, rest, bad };

struct token {
    // Starts as bad, so read_token only has to set the kinds it recognises.
    token_kind kind = token_kind::bad;
    song_note note;
};

// "C4", "F#3", "Bb5", "C4:47".
std::optional<song_note> parse_note(std::string_view w) {
    static constexpr int letter_steps[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (w.empty() || w[0] < 'A' || w[0] > 'G') return std::nullopt;
    int semis = letter_steps[w[0] - 'A'];
    std::size_t i = 1;
    // The flat sign can't be mistaken for a note because note letters are capitals: "Bb5" is B,
    // then a flat. The i++ inside the condition steps past the sign.
    if (i < w.size() && (w[i] == '#' || w[i] == 'b')) semis += w[i++] == '#' ? 1 : -1;
    if (i >= w.size() || w[i] < '0' || w[i] > '8') return std::nullopt;
    song_note n;
    // MIDI numbering, with C4 at 60: 12 * (4 + 1) + 0. "F#3" gives 12 * 4 + 6 = 54 and "Bb5" gives
    // 12 * 6 + 10 = 82.
    n.pitch = 12 * (w[i++] - '0' + 1) + semis;
    if (i == w.size()) return n;
    // A colon must be followed by at least one step and by no more than the chord array holds,
    // which keeps the writes below in bounds.
    if (w[i++] != ':' || i == w.size() || w.size() - i > n.chord.size()) return std::nullopt;
    for (; i < w.size(); ++i) {
        char c = w[i];
        // One character is one step in semitones above the root, with a, b and c for 10, 11 and
        // 12. "C4:47" stores 4 and 7; the root itself is not stored, so chord_size is 2.
        int step = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'c') ? c - 'a' + 10 : -1;
        if (step < 0) return std::nullopt;
        n.chord[static_cast<std::size_t>(n.chord_size++)] = static_cast<std::int8_t>(step);
    }
    return n;
}

// Holds and rests are tested first because they read the same in drum and tone channels. For a
// drum the note's pitch is its kit index, not a musical pitch, so transpose is left out of that
// branch.
token read_token(std::string_view w, bool drums, int transpose) {
    token t;
    if (w == "-") t.kind = token_kind::hold;
    else if (w == ".") t.kind = token_kind::rest;
    else if (drums) {
        int k = w.size() == 1 ? drum_index(w[0]) : -1;
        if (k >= 0) {
            t.kind = token_kind::note;
            t.note.pitch = k;
            t.note.accent = w[0] >= 'A' && w[0] <= 'Z';
        }
    } else if (std::optional<song_note> n = parse_note(w)) {
        t.kind = token_kind::note;
        t.note = *n;
        // Only the root moves; the chord steps are relative to it and follow along.
        t.note.pitch += transpose;
    }
    return t;
}

// ============================================================================
// [SECTION] parser
// ============================================================================

struct pattern {
    std::string name;
    // Where the pattern began, for errors that are found only after the whole text has been read.
    int line = 0;
    // Views into the text given to parse_song, so a pattern must not outlive that text.
    std::vector<std::vector<std::string_view>> rows;  // per channel
    // The longest channel decides. parse_song later insists that every other channel has the same
    // length or no tokens at all.
    int length() const {
        std::size_t n = 0;
        for (const auto& r : rows) n = std::max(n, r.size());
        return static_cast<int>(n);
    }
};

struct order_entry {
    int pattern = 0;
    int transpose = 0;
};

int find_channel(const song& s, std::string_view name) {
    for (std::size_t i = 0; i < s.channels.size(); ++i)
        if (s.channels[i].name == name) return static_cast<int>(i);
    return -1;
}

int find_pattern(const std::vector<pattern>& ps, std::string_view name) {
    for (std::size_t i = 0; i < ps.size(); ++i)
        if (ps[i].name == name) return static_cast<int>(i);
    return -1;
}

// Appends to order, so several 'order' lines join into one list. Names are looked up at once,
// which means a pattern has to be written before the order line that uses it.
bool parse_order(const text_line& l, const std::vector<pattern>& ps, std::vector<order_entry>& order,
                 int& loop_entry, parse_report& r) {
    for (std::size_t at = 1; at < l.words.size(); ++at) {
        std::string_view w = l.words[at];
        if (w == "|") {
            // The loop starts at the entry that comes next: in "order intro | verse" one entry is
            // stored when the bar is met, so loop_entry is 1. A later bar overrides an earlier
            // one.
            loop_entry = static_cast<int>(order.size());
            continue;
        }
        order_entry e;
        std::size_t sign = w.find_first_of("+-");
        // "verse-5" splits into the name "verse" and the number -5, with the sign left on the
        // number. This is why pattern names may not contain + or -.
        if (sign != std::string_view::npos) {
            std::optional<double> t = parse_number(w.substr(sign));
            if (!t || *t < -24 || *t > 24) {
                r.fail(l.number, "bad transpose in '" + std::string(w) + "'");
                return false;
            }
            e.transpose = static_cast<int>(*t);
            w = w.substr(0, sign);
        }
        e.pattern = find_pattern(ps, w);
        if (e.pattern < 0) {
            r.fail(l.number, "order names unknown pattern '" + std::string(w) + "'");
            return false;
        }
        order.push_back(e);
    }
    return true;
}

// Turns one channel's tokens, in order, into held notes.
bool flatten_channel(std::size_t c, const std::vector<pattern>& ps, const std::vector<order_entry>& order,
                     song_channel& ch, parse_report& r) {
    // Counts through the whole order, not per pattern, so the notes get rows measured from the
    // start of the song.
    int row = 0;
    // The note that a hold would lengthen, or null after a rest. It lives outside the loop over
    // the order, so a note can be held across a pattern border.
    song_note* open = nullptr;
    for (const order_entry& e : order) {
        const pattern& p = ps[static_cast<std::size_t>(e.pattern)];
        const int len = p.length();
        const std::vector<std::string_view>& rows = p.rows[c];
        for (int i = 0; i < len; ++i, ++row) {
            // A channel the pattern doesn't mention rests for its full length, which also ends a
            // note held from the pattern before. Otherwise the index is in range because
            // parse_song has already compared the lengths.
            std::string_view w = rows.empty() ? std::string_view(".") : rows[static_cast<std::size_t>(i)];
            token t = read_token(w, ch.inst.drums, ch.inst.drums ? 0 : e.transpose + ch.inst.transpose);
            switch (t.kind) {
            case token_kind::bad:
                r.fail(p.line, "pattern " + p.name + ", channel " + ch.name + ": '" + std::string(w) + "' is not " +
                                   (ch.inst.drums ? "a drum" : "a note"));
                return false;
            case token_kind::hold:
                // "C4 - - ." becomes one note of 3 rows. A hold with nothing open is silence.
                if (open) ++open->rows;
                break;
            case token_kind::rest: open = nullptr; break;
            case token_kind::note:
                t.note.row = row;
                t.note.rows = 1;
                ch.notes.push_back(t.note);
                // Taken anew after each push_back, which may have moved the older notes. Drum hits
                // have no length to extend, so they never stay open.
                open = ch.inst.drums ? nullptr : &ch.notes.back();
                break;
            }
        }
    }
    return true;
}

// These words are reserved: inside a pattern any other first word is taken as a channel name,
// while one of these ends the pattern. A new command must be listed here as well as handled below.
const std::string_view song_keys[] = {"tempo", "rows_per_beat", "volume", "loop", "channel", "pattern", "order"};

bool is_song_key(std::string_view w) {
    return std::find(std::begin(song_keys), std::end(song_keys), w) != std::end(song_keys);
}

// Handles the settings that stand alone on a line. As an accepted tempo is at least 30, parse_song
// can read a tempo of 0 or less as one that was never given.
bool parse_header(const text_line& l, song& s, parse_report& r) {
    const std::string_view key = l.words.front();
    double v = 0;
    if (key == "tempo") {
        if (!read_numbers(l, 1, 1, 30, 400, &v, r)) return false;
        s.tempo = static_cast<float>(v);
    } else if (key == "rows_per_beat") {
        if (!read_numbers(l, 1, 1, 1, 16, &v, r)) return false;
        s.rows_per_beat = static_cast<int>(v);
    } else if (key == "volume") {
        if (!read_numbers(l, 1, 1, 0, 4, &v, r)) return false;
        s.volume = static_cast<float>(v);
    } else if (key == "loop") {
        if (l.words.size() != 2 || (l.words[1] != "yes" && l.words[1] != "no")) {
            r.fail(l.number, "'loop' takes yes or no");
            return false;
        }
        s.loop = l.words[1] == "yes";
    }
    return true;
}

} // namespace

// Works in two stages: one pass over the lines gathers channels, patterns and order, then the
// whole is checked, measured in rows and flattened into notes. out is cleared first and filled on
// the way, so after a failure it may hold half a song.
bool parse_song(std::string_view text, song& out, parse_report& report) {
    out = song{};
    std::vector<pattern> patterns;
    std::vector<order_entry> order;
    int loop_entry = 0;
    bool have_order = false;
    // Points into patterns, which may move its elements when it grows. That is fine because each
    // command line clears the pointer and a new pattern sets it again after the push_back.
    pattern* current = nullptr;
    for (const text_line& l : split_lines(text)) {
        const std::string_view key = l.words.front();
        if (!is_song_key(key)) {
            if (!current) {
                report.fail(l.number, "unknown command '" + std::string(key) + "'");
                return false;
            }
            int c = find_channel(out, key);
            if (c < 0) {
                report.fail(l.number, "pattern " + current->name + " names unknown channel '" + std::string(key) + "'");
                return false;
            }
            // Bars are only there for the reader and take up no row. A channel named on several
            // lines of one pattern has its tokens joined in order.
            for (std::size_t i = 1; i < l.words.size(); ++i)
                if (l.words[i] != "|") current->rows[static_cast<std::size_t>(c)].push_back(l.words[i]);
            continue;
        }
        current = nullptr;
        if (key == "channel") {
            // Each pattern makes one token list per channel known at that moment; a later channel
            // would have no list in the earlier patterns.
            if (!patterns.empty()) {
                report.fail(l.number, "channels must come before the first pattern");
                return false;
            }
            song_channel ch;
            if (!parse_channel(l, ch, report)) return false;
            if (find_channel(out, ch.name) >= 0) {
                report.fail(l.number, "channel '" + ch.name + "' given twice");
                return false;
            }
            out.channels.push_back(std::move(ch));
        } else if (key == "pattern") {
            if (l.words.size() != 2 || find_pattern(patterns, l.words[1]) >= 0 ||
                l.words[1].find_first_of("+-") != std::string_view::npos) {
                report.fail(l.number, "'pattern' needs one new name (without + or -)");
                return false;
            }
            patterns.push_back({std::string(l.words[1]), l.number, {}});
            patterns.back().rows.resize(out.channels.size());
            current = &patterns.back();
        } else if (key == "order") {
            have_order = true;
            if (!parse_order(l, patterns, order, loop_entry, report)) return false;
        } else if (!parse_header(l, out, report)) {
            return false;
        }
    }
    if (out.tempo <= 0.0f) report.fail(0, "no 'tempo'");
    else if (out.channels.empty()) report.fail(0, "no 'channel'");
    else if (!have_order || order.empty()) report.fail(0, "no 'order'");
    if (!report.ok) return false;

    // Without this check flatten_channel would read past the end of a short channel.
    for (const pattern& p : patterns) {
        const int len = p.length();
        for (std::size_t c = 0; c < p.rows.size(); ++c) {
            if (p.rows[c].empty() || static_cast<int>(p.rows[c].size()) == len) continue;
            report.fail(p.line, "pattern " + p.name + ": channel " + out.channels[c].name + " has " +
                                    std::to_string(p.rows[c].size()) + " rows, the pattern " + std::to_string(len));
            return false;
        }
    }
    for (std::size_t e = 0; e < order.size(); ++e) {
        // Taken before the entry's own rows are added: with patterns of 16 and 32 rows and the bar
        // before the second, loop_row is 16 and rows ends at 48.
        if (static_cast<int>(e) == loop_entry) out.loop_row = out.rows;
        out.rows += patterns[static_cast<std::size_t>(order[e].pattern)].length();
    }
    if (out.rows <= 0 || out.seconds() > max_song_seconds) {
        report.fail(0, "the song lasts " + std::to_string(static_cast<int>(out.seconds())) + " s; it must be 0 .. 240");
        return false;
    }
    // Happens when only empty patterns follow the bar. The song then loops from its first row, as
    // a loop needs some length.
    if (out.loop_row >= out.rows) out.loop_row = 0;
    for (std::size_t c = 0; c < out.channels.size(); ++c)
        if (!flatten_channel(c, patterns, order, out.channels[c], report)) return false;
    return true;
}

// ============================================================================
// [SECTION] rendering
// ============================================================================

namespace {

const float sample_rate = static_cast<float>(audio_sample_rate);

// 2 to the power x from the first terms of its series, cheap enough for every control block. It is
// meant for small x: at one semitone, 1/12, the error is under a millionth, while at 1 it gives
// 1.9889.
float exp2_small(float x) { return 1.0f + x * (0.6931472f + x * (0.2402265f + x * 0.0555041f)); }

// Pitch 69 is 440 Hz, and 12 steps more double it: 81 is 880 Hz.
float midi_hz(float pitch) { return 440.0f * std::exp2((pitch - 69.0f) / 12.0f); }

// Pitch, pulse width and loudness change slowly next to the waveform, so they
// are worked out once per short block; this keeps start-up synthesis quick.
constexpr std::size_t control_block = 64;

// Adds a note to out from sample `start` on. A control block that straddles
// two blocks of out is made in a scratch block of its own and then added,
// which gives the very same sums as adding it in place.
void render_tone(const instrument& inst, const song_note& n, double row_seconds, sample_blocks& out,
                 std::size_t start, std::size_t room) {
    const auto held = static_cast<float>(n.rows * row_seconds);
    // room is what is left of out after start, so no control block below can write past its end.
    const auto count = std::min(room, static_cast<std::size_t>((held + inst.env.release) * sample_rate));
    const float base = midi_hz(static_cast<float>(n.pitch));
    // Frequency factors, the root first. "C4:47" gives 1, 1.26 and 1.498, and the arpeggio cycles
    // through them.
    float steps[5] = {1.0f};
    for (int k = 0; k < n.chord_size; ++k) steps[k + 1] = std::exp2(n.chord[static_cast<std::size_t>(k)] / 12.0f);
    const int chord = n.chord_size + 1;
    const float arp_seconds = 1.0f / inst.arp_rate;
    const float block_seconds = static_cast<float>(control_block) / sample_rate;
    oscillator osc(inst.wave);
    oscillator vib(waveform::sine), pwm(waveform::sine);
    float level = inst.env.level(0.0f, held) * inst.volume;
    for (std::size_t at = 0; at < count; at += control_block) {
        const float t = static_cast<float>(at) / sample_rate;
        float freq = base;
        // At an arp_rate of 20 a step lasts 0.05 s, so at t = 0.12 s step 2 of a three-note chord
        // sounds.
        if (chord > 1) freq *= steps[static_cast<int>(t / arp_seconds) % chord];
        if (inst.vibrato_depth > 0.0f && t > inst.vibrato_delay) {
            float fade = std::min(1.0f, (t - inst.vibrato_delay) * 8.0f);  // eases in
            // vib is asked once per control block, so its rate is multiplied by the block length
            // to move the phase by 64 samples' worth. The depth is in semitones, hence the 12, and
            // the fade reaches full depth after 1/8 s.
            freq *= exp2_small(vib.next(inst.vibrato_rate * control_block, 0.5f) * inst.vibrato_depth * fade / 12.0f);
        }
        float duty = inst.duty;
        if (inst.pwm_depth > 0.0f) duty += inst.pwm_depth * pwm.next(inst.pwm_rate * control_block, 0.5f);
        // The level at the block's end becomes the next block's start, so the loudness moves in
        // joined straight lines without jumps that would click.
        const float next_level = inst.env.level(t + block_seconds, held) * inst.volume;
        const float slope = (next_level - level) / static_cast<float>(control_block);
        const std::size_t len = std::min(control_block, count - at);
        if (std::span<float> r = out.run(start + at, len); r.size() == len) {
            osc.add_block(freq, duty, level, slope, r.data(), len);
        } else {
            float seam[control_block] = {};
            osc.add_block(freq, duty, level, slope, seam, len);
            for (std::size_t i = 0; i < len; ++i) out[start + at + i] += seam[i];
        }
        level = next_level;
    }
}

// One hit of a kit drum at full level. Hits are rendered once per song and
// then copied, which is far cheaper than synthesizing every hat.
// A hit lasts until its louder part has died away under hearing.
std::size_t drum_samples(const drum_sound& d) {
    // Solves level * exp(-t / decay) = 0.003 for t. For 'k' the tone takes 0.11 * ln(333) = 0.64 s
    // and the noise 0.03 s, so the tone decides. A level of 0 is kept away from the logarithm.
    const float tone_len = d.tone_level > 0.0f ? d.tone_decay * std::log(d.tone_level / 0.003f) : 0.0f;
    const float noise_len = d.noise_level > 0.0f ? d.noise_decay * std::log(d.noise_level / 0.003f) : 0.0f;
    // The extra sample means a hit is never empty, which step relies on to tell a rendered hit
    // from one not made yet.
    return static_cast<std::size_t>(std::max(tone_len, noise_len) * sample_rate) + 1;
}

std::vector<float> render_drum(const drum_sound& d) {
    std::vector<float> out(drum_samples(d), 0.0f);
    oscillator tone(waveform::sine), noise(waveform::noise, 0x51ed27u);
    one_pole low, high;
    low.set_cutoff(d.noise_lowpass);
    high.set_cutoff(d.noise_highpass);
    // A factor per sample: multiplied up over tone_decay seconds it comes to 1/e.
    const float tone_fall = d.tone_decay > 0.0f ? std::exp(-1.0f / (d.tone_decay * sample_rate)) : 0.0f;
    const float noise_fall = d.noise_decay > 0.0f ? std::exp(-1.0f / (d.noise_decay * sample_rate)) : 0.0f;
    const float sweep_n = std::max(1.0f, d.sweep * sample_rate);
    // Falls by an equal ratio per sample, which the ear hears as an even slide: 'k' goes from 150
    // to 48 Hz and passes 85 Hz halfway. The minimum of 1 for sweep_n prevents a division by zero.
    const float sweep_mul = d.tone_from > 0.0f ? std::pow(d.tone_to / d.tone_from, 1.0f / sweep_n) : 1.0f;
    float freq = d.tone_from, tone_amp = d.tone_level, noise_amp = d.noise_level;
    const std::size_t fade = 176;  // 4 ms: no click where the tail is cut
    for (std::size_t i = 0; i < out.size(); ++i) {
        float x = 0.0f;
        if (d.tone_level > 0.0f) x += tone.next(freq, 0.5f) * tone_amp;
        if (d.noise_level > 0.0f) {
            // At 0 Hz the oscillator draws a new random value for every sample, which is plain
            // white noise for the filters to shape.
            float z = noise.next(0.0f, 0.5f);
            if (d.noise_lowpass > 0.0f) z = low.lowpass(z);
            if (d.noise_highpass > 0.0f) z = high.highpass(z);
            x += z * noise_amp;
        }
        if (i < 44) x *= static_cast<float>(i) / 44.0f;  // 1 ms in, against a click
        if (out.size() - i < fade) x *= static_cast<float>(out.size() - i) / static_cast<float>(fade);
        out[i] = x;
        tone_amp *= tone_fall;
        noise_amp *= noise_fall;
        if (static_cast<float>(i) < sweep_n) freq *= sweep_mul;
    }
    return out;
}

// start must lie inside out, or the unsigned subtraction would wrap; step skips notes that begin
// later. A hit that runs over the end is cut.
void add_drum(const std::vector<float>& hit, float gain, sample_blocks& out, std::size_t start) {
    const std::size_t n = std::min(out.size() - start, hit.size());
    // Moves on through the hit from one run to the next, which works because for_each_run visits
    // the runs in order.
    const float* from = hit.data();
    out.for_each_run(start, start + n, [&](std::span<float> r) {
        for (float& x : r) x += *from++ * gain;
    });
}

void apply_echo(sample_blocks& buf, std::size_t delay, float feedback) {
    if (delay == 0 || feedback <= 0.0f) return;
    // Reads samples that already carry the echo, so one pass makes all the repeats: a feedback of
    // 0.5 gives 0.5, 0.25, 0.125. This depends on going forward.
    for (std::size_t i = delay; i < buf.size(); ++i) buf[i] += feedback * buf[i - delay];
}

// Rounds from the start of the song each time, so errors don't add up. With 5512.5 samples a row,
// row 1 starts at 5513 and row 2 at 11025, not 11026.
std::size_t row_start(const song& s, int row) {
    return static_cast<std::size_t>(std::llround(row * s.row_seconds() * sample_rate));
}

} // namespace

std::size_t song_renderer::row_sample(int row) const { return row_start(song_, row); }

// Tells the length and loop start that finish_blocks will give a looping song, without rendering
// it. The song needs at least one row, since body - 1 would wrap at 0.
song_extent looping_song_extent(const song& s) {
    const std::size_t body = row_start(s, s.rows);
    return {body, std::min(row_start(s, s.loop_row), body - 1)};
}

song_renderer::song_renderer(song s) : song_(std::move(s)) {
    body_ = row_sample(song_.rows);
    total_ = body_ + static_cast<std::size_t>(tail_seconds * sample_rate);
    mix_.assign_zeros(total_);
    // Adds up the work under the same conditions as step, so that done_ arrives exactly at work_.
    for (const song_channel& ch : song_.channels) {
        for (const song_note& n : ch.notes)
            if (row_sample(n.row) < total_) work_ += note_work(ch, n);
        if (ch.inst.echo_rows > 0 && ch.inst.echo_feedback > 0.0f) work_ += total_;
    }
}

// The cost of a note in samples, used for the total and for the budget alike. It ignores the cut
// at the end of the mix.
std::size_t song_renderer::note_work(const song_channel& ch, const song_note& n) const {
    if (ch.inst.drums) return drum_samples(drum_kit[static_cast<std::size_t>(n.pitch)]);
    return static_cast<std::size_t>((n.rows * song_.row_seconds() + ch.inst.env.release) * sample_rate);
}

// Does about budget samples of work and returns true once every channel is mixed. channel_ and
// note_ remember the place between calls. The budget is looked at before each note, so a call can
// overrun by a note or an echo pass, and a budget of 0 gets no further while notes remain.
bool song_renderer::step(std::size_t budget) {
    const double row_seconds = song_.row_seconds();
    std::size_t spent = 0;
    while (channel_ < song_.channels.size()) {
        const song_channel& ch = song_.channels[channel_];
        const bool echo = ch.inst.echo_rows > 0 && ch.inst.echo_feedback > 0.0f;
        // May run twice for one channel if the budget ran out just before its first note; nothing
        // has been written by then, so zeroing the scratch again does no harm.
        if (note_ == 0) {
            // An echoing channel needs a buffer of its own, unless nothing has
            // been mixed yet: then the mix holds only this channel and the
            // echo can run on it in place, which gives the very same sums.
            in_place_ = !echo || !mixed_;
            if (!in_place_) scratch_.assign_zeros(total_);
        }
        sample_blocks& target = in_place_ ? mix_ : scratch_;
        for (; note_ < ch.notes.size(); ++note_) {
            if (spent >= budget) return false;
            const song_note& n = ch.notes[note_];
            const std::size_t at = row_sample(n.row);
            if (at >= total_) continue;
            if (ch.inst.drums) {
                std::vector<float>& hit = kit_[static_cast<std::size_t>(n.pitch)];
                if (hit.empty()) hit = render_drum(drum_kit[static_cast<std::size_t>(n.pitch)]);
                add_drum(hit, ch.inst.volume * (n.accent ? 1.4f : 1.0f), target, at);
            } else {
                render_tone(ch.inst, n, row_seconds, target, at, total_ - at);
            }
            const std::size_t work = note_work(ch, n);
            spent += work;
            done_ += work;
            mixed_ = true;
        }
        if (echo) {
            // Has to wait until all the channel's notes are in the target. Row 0 starts at sample
            // 0, so the start of row echo_rows is also the delay.
            apply_echo(target, row_sample(ch.inst.echo_rows), ch.inst.echo_feedback);
            if (!in_place_) {
                std::size_t i = 0;
                mix_.for_each_run(0, total_, [&](std::span<float> r) {
                    for (float& x : r) x += scratch_[i++];
                });
                scratch_.clear();
            }
            spent += total_;
            done_ += total_;
        }
        ++channel_;
        note_ = 0;
    }
    return true;
}

// Finishes whatever work step has left, then turns the mix into the final clip. The mix is moved
// out at the end, so this can be called once per renderer.
rendered_blocks song_renderer::finish_blocks() {
    while (!step(static_cast<std::size_t>(-1))) {}
    rendered_blocks result;
    sample_blocks& mix = mix_;
    const std::size_t body = body_, total = total_;
    if (song_.loop) {
        // What rings on past the end belongs at the loop start of the next pass.
        const std::size_t from = std::min(row_sample(song_.loop_row), body - 1);
        const std::size_t span = body - from;
        // A tail longer than the loop wraps round several times: with body 1000 and from 900,
        // sample 1250 is added at 900 + 250 % 100 = 950. Targets lie before body, so nothing added
        // here is read again.
        for (std::size_t i = body; i < total; ++i) mix[from + (i - body) % span] += mix[i];
        mix.shorten(body);
        result.loop_start = from;
    } else {
        // Trims the silent end of the tail but never the song's own rows, even if they are quiet.
        std::size_t end = total;
        while (end > body && std::fabs(mix[end - 1]) < 1e-4f) --end;
        mix.shorten(end);
    }
    float peak = 0.0f;
    mix.for_each_run(0, mix.size(), [&](std::span<float> r) {
        for (float& x : r) {
            x *= song_.volume;
            peak = std::max(peak, std::fabs(x));
        }
    });
    // Only ever turns the song down: a peak of 1.9 halves every sample, while a quiet song keeps
    // its level.
    if (peak > 0.95f)
        mix.for_each_run(0, mix.size(), [&](std::span<float> r) {
            for (float& x : r) x *= 0.95f / peak;
        });
    result.samples = std::move(mix);
    return result;
}

// Holds the blocks and the joined copy in memory together; finish_blocks spares a caller that.
rendered_song song_renderer::finish() {
    rendered_blocks b = finish_blocks();
    return {b.samples.to_vector(), b.loop_start};
}

rendered_song render_song(const song& s) { return song_renderer(s).finish(); }

} // namespace eng
