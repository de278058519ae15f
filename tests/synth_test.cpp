// The synthesizer: the game's own sound assets, the two text formats, and
// what a damaged asset turns into.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/asset_files.hpp"
#include "platform/audio/oscillator.hpp"
#include "platform/audio/song.hpp"
#include "platform/audio/sound_bank.hpp"
#include "platform/audio/sound_effect.hpp"
#include "platform/audio/synth.hpp"

namespace {

using eng::audio_clip;
using eng::debug_log;

// Gives the largest absolute sample in [from, to). The end is cut to the vector's size, so the
// default means "to the end", and an empty range gives 0, the same answer as silence.
float peak_of(const std::vector<float>& v, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float p = 0;
    for (std::size_t i = from; i < std::min(to, v.size()); ++i) p = std::max(p, std::fabs(v[i]));
    return p;
}

// Upward zero crossings per second: the pitch of a plain tone.
double pitch_of(const std::vector<float>& v, std::size_t from, std::size_t to) {
    // Counting begins at from + 1 because each step looks back one sample. Unlike peak_of, nothing
    // here cuts `to` to the size, so the caller must make sure the vector is long enough.
    int ups = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        if (v[i - 1] < 0.0f && v[i] >= 0.0f) ++ups;
    // The answer moves in steps of one crossing per window. Over 87000 samples at 44100 a second
    // that is about 0.5 Hz, over 4200 samples 10.5 Hz, so the tolerance of a check has to grow as
    // its window shrinks.
    return ups * eng::audio_sample_rate / static_cast<double>(to - from);
}

// rfind with position 0 only tries a match at the start, so it works as a prefix test: "v2/fundo1"
// to "v2/fundo8" count, while "boss_intro" does not and escapes the length limits for loops.
bool is_level_loop(const std::string& name) {
    return name.rfind("v2/fundo", 0) == 0 || name == "menu" || name == "boss_looping";
}

// One test makes the whole catalog (slow in a debug build) and checks it all.
TEST(Synth, EveryCatalogSoundIsMadeAudibleAndDistinct) {
    debug_log log;
    const std::vector<audio_clip> clips = eng::synthesize_all(log);
    // Each logged line becomes a failure of its own without stopping the test, so one run shows
    // every broken asset. The size check after it must stop, since the loop uses one index for
    // both lists.
    for (const std::string& line : log.lines()) ADD_FAILURE() << line;
    ASSERT_EQ(clips.size(), eng::sound_catalog().size());
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const audio_clip& c = clips[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.name, eng::sound_catalog()[i].name);
        EXPECT_GE(c.length(), 0.05f);
        float p = peak_of(c.samples());
        // An asset that can't be read turns into a silent clip of the right name, so the name
        // check alone would pass it. This floor is what catches it.
        EXPECT_GT(p, 0.1f);
        EXPECT_LE(p, 1.0f);
        EXPECT_LT(c.loop_start, c.size());
        if (is_level_loop(c.name)) {
            EXPECT_GE(c.length(), 20.0f);
            EXPECT_LE(c.length(), 75.0f);
        }
        // Looks only at earlier clips, so each pair is compared once. The comparison sits inside
        // EXPECT_FALSE, which keeps a failure from printing the sample data of both clips.
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(clips[j].pcm == c.pcm) << "same as " << clips[j].name;
    }
}

TEST(Synth, CatalogNamesTheClipsTheGameLoads) {
    // The catalog may hold more than these names, but each one listed here has to be in it.
    const char* needed[] = {"tiro", "tiroinimigo", "hit", "explosao", "explosaoboss", "explosaonave", "v2/clique",
                            "v2/item", "estrela", "missel", "especial", "splash1", "splash2", "splash3", "splash4",
                            "intrologo", "vidaextra", "gameover", "menu", "boss_intro", "boss_looping", "fimjogo",
                            "v2/fundo1", "v2/fundo2", "v2/fundo3", "v2/fundo4", "v2/fundo5", "v2/fundo6",
                            "v2/fundo7", "v2/fundo8"};
    for (const char* name : needed) {
        auto catalog = eng::sound_catalog();
        auto it = std::find_if(catalog.begin(), catalog.end(), [&](const eng::sound_asset& a) { return a.name == name; });
        // Has to stop the test on a missing name, because the next line reads through the
        // iterator.
        ASSERT_NE(it, catalog.end()) << name;
        EXPECT_FALSE(eng::find_asset(it->path).empty()) << it->path;
    }
}

TEST(SoundBank, FindsClipsByName) {
    eng::sound_bank bank;
    bank.add(eng::silent_clip("a"));
    bank.add(eng::silent_clip("v2/b"));
    ASSERT_NE(bank.find("v2/b"), nullptr);
    EXPECT_EQ(bank.find("v2/b")->name, "v2/b");
    // Lookup takes the whole name with its folder part: "b" must not find "v2/b".
    EXPECT_EQ(bank.find("b"), nullptr);
    EXPECT_EQ(bank.clips().size(), 2u);
}

TEST(Synth, SameTextSameSamples) {
    debug_log log;
    // Makes the first catalog sound twice and compares every sample, so nothing in its synthesis
    // may depend on the clock, on earlier calls or on unseeded random numbers.
    const eng::sound_asset& a = eng::sound_catalog()[0];
    EXPECT_EQ(eng::synthesize(a, log).pcm, eng::synthesize(a, log).pcm);
}

// A text with a defect and a piece of the message it must cause. `format` picks the parser, and
// `what` labels the row in failure output.
struct bad_case {
    const char* what;
    eng::sound_format format;
    const char* text;
    const char* says;  // part of the log line
};

const bad_case bad_cases[] = {
    {"unknown wave", eng::sound_format::effect, "duration 0.2\nlayer\nwave sqare\n", "line 3: unknown wave 'sqare'"},
    {"not a number", eng::sound_format::effect, "duration zero\nlayer\n", "'zero' is not a number"},
    {"out of range", eng::sound_format::effect, "duration 500\nlayer\n", "outside 0.01 .. 10"},
    {"no layer", eng::sound_format::effect, "duration 0.5\n", "no 'layer'"},
    {"no duration", eng::sound_format::effect, "layer\nwave sine\n", "no 'duration'"},
    {"layer command up top", eng::sound_format::effect, "duration 1\nfreq 440\n", "before the first layer"},
    {"empty", eng::sound_format::effect, "", "no 'duration'"},
    {"binary junk", eng::sound_format::song, "\x01\x02\xff\xfe\n", "unknown command"},
    {"no tempo", eng::sound_format::song, "channel a square\npattern p\na C4\norder p\n", "no 'tempo'"},
    {"bad note", eng::sound_format::song, "tempo 120\nchannel a square\npattern p\na C4 H4\norder p\n",
     "'H4' is not a note"},
    {"drum letter", eng::sound_format::song, "tempo 120\nchannel d drums\npattern p\nd k x\norder p\n",
     "'x' is not a drum"},
    {"ragged pattern", eng::sound_format::song,
     "tempo 120\nchannel a square\nchannel b square\npattern p\na C4 - - -\nb C4 -\norder p\n",
     "channel b has 2 rows, the pattern 4"},
    {"unknown pattern", eng::sound_format::song, "tempo 120\nchannel a square\npattern p\na C4\norder p q\n",
     "unknown pattern 'q'"},
    {"unknown channel", eng::sound_format::song, "tempo 120\nchannel a square\npattern p\nz C4\norder p\n",
     "unknown channel 'z'"},
    {"too long", eng::sound_format::song,
     "tempo 30\nrows_per_beat 1\nchannel a square\npattern p\na C4 - - - - - - - - -\norder p p p p p p p p p p p p p\n",
     "must be 0 .. 240"},
    {"bad setting", eng::sound_format::song, "tempo 120\nchannel a square wobble 3\npattern p\na C4\norder p\n",
     "unknown channel setting 'wobble'"},
};

TEST(Synth, MalformedTextLogsALineAndGivesSilence) {
    for (const bad_case& k : bad_cases) {
        // A new log for each row, so the count below sees this row's message alone.
        debug_log log;
        audio_clip c = k.format == eng::sound_format::effect
                           ? eng::synthesize_effect("x", "audio/sfx/x.txt", k.text, log)
                           : eng::synthesize_song("x", "audio/music/x.txt", k.text, log);
        // Exactly one line: a parser that went on after the first problem and reported more would
        // fail here. The check also guards the front() that follows.
        ASSERT_EQ(log.lines().size(), 1u) << k.what;
        const std::string& line = log.lines().front();
        EXPECT_NE(line.find(k.says), std::string::npos) << k.what << ": " << line;
        EXPECT_NE(line.find("audio/"), std::string::npos) << line;
        EXPECT_NE(line.find("silent"), std::string::npos) << line;
        EXPECT_EQ(c.name, "x");
        EXPECT_FLOAT_EQ(c.length(), eng::silent_clip_seconds) << k.what;
        EXPECT_EQ(peak_of(c.samples()), 0.0f) << k.what;
    }
}

TEST(Synth, MissingAssetLogsAndGivesSilence) {
    debug_log log;
    // The entry is built by hand with a path that has no asset behind it, so this goes through the
    // lookup that the malformed texts skip.
    audio_clip c = eng::synthesize({"ghost", "audio/sfx/ghost.txt", eng::sound_format::effect}, log);
    EXPECT_TRUE(log.contains("audio/sfx/ghost.txt is missing"));
    EXPECT_EQ(c.name, "ghost");
    EXPECT_EQ(peak_of(c.samples()), 0.0f);
}

// Each pattern has 8 rows, two beats of four. A dash holds the note, a dot leaves the row without
// one, and the digits after a colon add chord notes in semitones above the root. The bar in
// `order` marks where the loop begins.
const char* const fixture_song = R"(# two channels, two patterns
tempo 120
rows_per_beat 4
channel lead pulse duty 0.25 volume 0.3 env 0.01 0.05 0.8 0.05
channel beat drums volume 0.4

pattern a
  lead | C4 - - . | E4 - G4:47 - |
  beat | k  . h . | s  . h    . |
pattern b           # lead left out: silent here
  beat | k  k . . | S  . . .    |
order a | b a+2
)";

TEST(Song, FixtureParsesIntoTheExpectedNotes) {
    eng::song s;
    eng::parse_report r;
    ASSERT_TRUE(eng::parse_song(fixture_song, s, r)) << r.describe();
    // Three patterns of 8 rows make 24, and the loop starts after the first, at row 8. A row lasts
    // 60 / 120 / 4 = 0.125 seconds, so the whole song takes 3.
    EXPECT_EQ(s.rows, 24);
    EXPECT_EQ(s.loop_row, 8);
    EXPECT_DOUBLE_EQ(s.row_seconds(), 0.125);
    EXPECT_DOUBLE_EQ(s.seconds(), 3.0);
    ASSERT_EQ(s.channels.size(), 2u);

    const std::vector<eng::song_note>& lead = s.channels[0].notes;
    ASSERT_EQ(lead.size(), 6u);  // three notes in a, again (up a tone) in the last a
    EXPECT_EQ(lead[0].pitch, 60);
    EXPECT_EQ(lead[0].rows, 3);
    EXPECT_EQ(lead[1].pitch, 64);
    EXPECT_EQ(lead[1].rows, 2);
    EXPECT_EQ(lead[2].pitch, 67);
    // "G4:47" stores only the two added notes, 4 and 7 semitones up. The root stays in `pitch`, so
    // chord[1] is the 7.
    EXPECT_EQ(lead[2].chord_size, 2);
    EXPECT_EQ(lead[2].chord[1], 7);
    // The last a begins after two patterns, at row 16, and its "+2" lifts C4 from 60 to 62.
    EXPECT_EQ(lead[3].row, 16);
    EXPECT_EQ(lead[3].pitch, 62);

    const std::vector<eng::song_note>& beat = s.channels[1].notes;
    // Four hits in a, three in b and four in a again. Notes 0 to 3 belong to the first a, so b
    // opens with note 4 at row 8. Its capital S at row 12 is the accented one.
    ASSERT_EQ(beat.size(), 11u);
    EXPECT_EQ(beat[5].row, 9);  // second kick of b
    EXPECT_FALSE(beat[5].accent);
    EXPECT_EQ(beat[6].row, 12);
    EXPECT_TRUE(beat[6].accent);

    eng::rendered_song out = eng::render_song(s);
    // Exactly 3 seconds with no tail added, because the song loops. Loop row 8 at 0.125 seconds a
    // row puts the loop start at second 1.
    EXPECT_EQ(out.samples.size(), 3u * 44100u);
    EXPECT_EQ(out.loop_start, 44100u);
}

TEST(Song, NotesSoundAtTheirPitch) {
    const char* text = "tempo 60\nrows_per_beat 1\nloop no\nchannel a square volume 0.5 env 0 0 1 0.01\n"
                       "pattern p\na A4 - A5 -\norder p\n";
    eng::song s;
    eng::parse_report r;
    ASSERT_TRUE(eng::parse_song(text, s, r)) << r.describe();
    std::vector<float> v = eng::render_song(s).samples;
    // pitch_of reads without a bounds check, so too short a result must stop the test here. Each
    // note fills two one-second rows and changes at sample 88200; both windows stay clear of that
    // edge.
    ASSERT_GE(v.size(), 4u * 44100u);
    EXPECT_NEAR(pitch_of(v, 1000, 88000), 440.0, 3.0);
    EXPECT_NEAR(pitch_of(v, 89000, 176000), 880.0, 3.0);
}

TEST(Song, LoopFoldsTheLastTailIntoTheStart) {
    // The first beat is a rest, so sound there can only be the last note ringing over.
    const char* text = "tempo 60\nrows_per_beat 1\nchannel a triangle volume 0.5 env 0 0 1 0.8\n"
                       "pattern p\na . C4\norder p\n";
    eng::song s;
    eng::parse_report r;
    ASSERT_TRUE(eng::parse_song(text, s, r)) << r.describe();
    std::vector<float> looped = eng::render_song(s).samples;
    ASSERT_EQ(looped.size(), 2u * 44100u);
    // The release of 0.8 seconds is 35280 samples. Folded to the front it fills the rest at the
    // start, and from sample 40000 on it must have gone.
    EXPECT_GT(peak_of(looped, 0, 4410), 0.1f);
    EXPECT_LT(peak_of(looped, 40000, 44100), 1e-3f);  // the release is over by then

    // The same parsed song rendered without its loop: the opening rest is now exactly zero and the
    // release is added past the two seconds.
    s.loop = false;
    std::vector<float> once = eng::render_song(s).samples;
    EXPECT_EQ(peak_of(once, 0, 44100), 0.0f);
    EXPECT_GT(once.size(), 2u * 44100u + 20000u);  // keeps its tail instead
}

// The song renderer's block path and the per-sample path must make the same wave.
TEST(Oscillator, BlockAndSampleWavesAgree) {
    using eng::waveform;
    struct wave_case {
        waveform wave;
        float freq, duty;
    };
    const wave_case cases[] = {{waveform::square, 440, 0.5f},   {waveform::pulse, 1318, 0.125f},
                               {waveform::pulse, 97, 0.75f},    {waveform::triangle, 55, 0.5f},
                               {waveform::saw, 3520, 0.5f},     {waveform::sine, 261.6f, 0.5f},
                               {waveform::square, 9000, 0.5f}};
    for (const wave_case& k : cases) {
        // Both start from the same fresh state. The block one is called twice, 100 and then 1948
        // samples, so a phase that was lost between calls would show up as a difference.
        eng::oscillator by_sample(k.wave), by_block(k.wave);
        std::vector<float> a(2048, 0.0f), b(2048, 0.0f);
        for (float& x : a) x = by_sample.next(k.freq, k.duty) * 0.5f;
        by_block.add_block(k.freq, k.duty, 0.5f, 0.0f, b.data(), 100);  // odd sizes, long runs too
        by_block.add_block(k.freq, k.duty, 0.5f, 0.0f, b.data() + 100, 1948);
        float worst = 0;
        for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
        EXPECT_LT(worst, 0.02f) << static_cast<int>(k.wave) << " at " << k.freq;
        // Two silent buffers would agree perfectly, so the wave must also be loud enough.
        EXPECT_GT(peak_of(b), 0.3f);
    }
}

TEST(Effect, LayersGlidesAndLength) {
    const char* text = R"(duration 1
volume 0.5
layer
  wave sine
  freq 2000 500
  env 0 0 1 0
layer   # a quiet second tone that starts late
  wave triangle
  freq 100
  start 0.8
  volume 0.1
)";
    eng::sound_effect fx;
    eng::parse_report r;
    ASSERT_TRUE(eng::parse_sound_effect(text, fx, r)) << r.describe();
    ASSERT_EQ(fx.layers.size(), 2u);
    EXPECT_FLOAT_EQ(fx.layers[1].start, 0.8f);
    std::vector<float> v = eng::render_sound_effect(fx);
    ASSERT_EQ(v.size(), 44100u);
    // The second layer enters at 0.8 seconds, sample 35280. Stopping at 35000 measures the sine
    // alone, whose peak is the volume of 0.5.
    EXPECT_NEAR(peak_of(v, 0, 35000), 0.5f, 0.01f);
    // Each window is a tenth of a second, and its count stands for the pitch at its middle: 0.05
    // and about 0.73 of the way through. The glide gives roughly 1866 and 727 Hz there.
    double early = pitch_of(v, 0, 4410), late = pitch_of(v, 30000, 34410);
    EXPECT_NEAR(early, 2000 * std::pow(0.25, 0.05), 40.0);  // exponential glide, 5 % of the way
    EXPECT_NEAR(late, 2000 * std::pow(0.25, 0.73), 25.0);
}

TEST(Effect, ArpeggioStepsThroughItsNotes) {
    // Steps of 0.1 seconds are 4410 samples long, and three of them fill the 0.3 seconds. The
    // offsets 0, 12 and 7 semitones give 440, 880 and 440 * 2^(7/12) = 659.3 Hz; each window below
    // stays within one step.
    const char* text = "duration 0.3\nlayer\nwave square\nfreq 440\nenv 0 0 1 0\narp 0.1 once 0 12 7\n";
    eng::sound_effect fx;
    eng::parse_report r;
    ASSERT_TRUE(eng::parse_sound_effect(text, fx, r)) << r.describe();
    std::vector<float> v = eng::render_sound_effect(fx);
    EXPECT_NEAR(pitch_of(v, 100, 4300), 440.0, 15.0);
    EXPECT_NEAR(pitch_of(v, 4500, 8700), 880.0, 15.0);
    EXPECT_NEAR(pitch_of(v, 8900, 13000), 659.3, 15.0);
}

} // namespace
