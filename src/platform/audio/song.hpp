#pragma once
// Music described as text (assets/audio/music/*.txt): a small chip tracker,
// rendered to one mono clip.
//
// Same line rules as sound effects ('#' word starts a comment). Commands:
//   tempo BPM               beats per minute, 30 .. 400 (required)
//   rows_per_beat N         rows in a beat, 1 .. 16 (default 4: a row is a 16th)
//   volume GAIN             overall gain, 0 .. 4 (default 1)
//   loop yes|no             a looping song folds its last notes' tails into its
//                           loop start, so it repeats without a seam (default yes)
//   channel NAME WAVE [SETTING ...]
//       WAVE is square | pulse | triangle | saw | sine | drums; settings:
//       duty D              pulse width 0.01 .. 0.99
//       volume G            channel gain (default 0.3)
//       env A D S R         attack, decay (s), sustain level, release (s)
//       vibrato RATE SEMITONES DELAY   wobble starting DELAY s into a note
//       pwm RATE DEPTH      pulse width wobble
//       arp_rate HZ         speed of chord arpeggios (default 30)
//       transpose SEMITONES
//       echo ROWS FEEDBACK  delayed repeats, ROWS later, FEEDBACK as loud
//   pattern NAME            then lines "CHANNEL TOKEN TOKEN ...", one token a
//                           row; a channel's line may repeat to go on; '|' is
//                           only for the eye. Channels left out are silent.
//                           Every channel given must have the same row count.
//   order NAME[+N|-N] ...   the patterns in play order, +N/-N transposing the
//                           pitched channels; a lone '|' marks where the loop
//                           comes back to (default: the start)
// Tokens of a pitched channel: C4, F#3, Bb5 start a note (A4 is 440 Hz);
// C4:47 is a chord played as a fast arpeggio (root, +4, +7; digits and a, b, c
// for 10 .. 12); '-' holds the note on; '.' lets it go.
// Tokens of a drum channel: k kick, s snare, h closed hat, o open hat,
// c crash, t low tom, m high tom; a capital letter is accented; '-' or '.'
// nothing.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/envelope.hpp"
#include "platform/audio/oscillator.hpp"
#include "platform/audio/sample_blocks.hpp"
#include "platform/audio/text_lines.hpp"

namespace eng {

struct instrument {
    waveform wave = waveform::square;
    bool drums = false;
    float duty = 0.5f;
    float volume = 0.3f;
    envelope env{0.004f, 0.08f, 0.6f, 0.06f};
    float vibrato_rate = 0.0f;
    float vibrato_depth = 0.0f;  // semitones
    float vibrato_delay = 0.0f;  // seconds
    float pwm_rate = 0.0f;
    float pwm_depth = 0.0f;
    float arp_rate = 30.0f;
    int transpose = 0;
    int echo_rows = 0;
    float echo_feedback = 0.0f;
};

struct song_note {
    int row = 0;
    int rows = 1;           // held this many rows (drums: ignored)
    int pitch = 60;         // MIDI number; for drums the kit index
    bool accent = false;    // drums only
    std::array<std::int8_t, 4> chord{};  // semitone offsets after the root
    int chord_size = 0;
};

struct song_channel {
    std::string name;
    instrument inst;
    std::vector<song_note> notes;
};

struct song {
    float tempo = 0.0f;
    int rows_per_beat = 4;
    float volume = 1.0f;
    bool loop = true;
    int rows = 0;      // whole song
    int loop_row = 0;  // first row of the looping part
    std::vector<song_channel> channels;

    double row_seconds() const { return 60.0 / (static_cast<double>(tempo) * rows_per_beat); }
    double seconds() const { return rows * row_seconds(); }
};

bool parse_song(std::string_view text, song& out, parse_report& report);

struct rendered_song {
    std::vector<float> samples;  // mono, peak at most 1
    std::size_t loop_start = 0;
};

// The same, left in blocks (see sample_blocks.hpp).
struct rendered_blocks {
    sample_blocks samples;
    std::size_t loop_start = 0;
};

rendered_song render_song(const song& s);

// Where the rendered clip of a looping song ends and loops back to, known
// without rendering it (its last row cuts it; a one-shot's end is where its
// last note dies away, found only by rendering).
struct song_extent {
    std::size_t samples = 0;
    std::size_t loop_start = 0;
};
song_extent looping_song_extent(const song& s);

// render_song a few notes at a time, so a long song can be spread over many
// frames: each step renders notes worth about `budget` samples. The result
// is the same, sample for sample, however the steps are cut.
class song_renderer {
public:
    static constexpr std::size_t drum_count = 7;  // the drum letters of the format

    explicit song_renderer(song s);
    bool step(std::size_t budget);  // true once every note is in
    rendered_song finish();         // renders what is left; call once (or finish_blocks)
    rendered_blocks finish_blocks();
    // What the steps still have to render, counted as they count their budget.
    std::size_t work_left() const { return work_ - done_; }
    std::size_t length() const { return total_; }  // samples, with the tails after the end

private:
    std::size_t row_sample(int row) const;
    std::size_t note_work(const song_channel& ch, const song_note& n) const;

    song song_;
    std::size_t body_ = 0, total_ = 0;  // samples of the song, and with the tails after it
    sample_blocks mix_, scratch_;
    std::array<std::vector<float>, drum_count> kit_;  // one rendered hit per kit drum, made on first use
    std::size_t work_ = 0, done_ = 0;  // samples of notes in all, and rendered so far
    std::size_t channel_ = 0, note_ = 0;
    bool mixed_ = false;    // some note is in the mix already
    bool in_place_ = true;  // this channel renders straight into the mix
};

} // namespace eng
