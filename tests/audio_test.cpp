// The mixer, the game-time voice clock and the .wav writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "app/wav_writer.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/audio/voice_clock.hpp"

namespace {

using eng::audio_clip;
using eng::mixer;
using eng::voice_id;

// Alternates 50 samples at -amp with 50 at +amp. Every sample has the magnitude amp, so the peak
// of a mix shows the gain applied to it directly.
audio_clip square_clip(std::size_t n, float amp = 1.0f) {
    audio_clip c;
    c.name = "square";
    std::vector<float> s;
    for (std::size_t i = 0; i < n; ++i) s.push_back((i / 50) % 2 ? amp : -amp);
    c.set_samples(s);
    return c;
}

// Sample i holds i / n: what comes out tells where the voice is.
audio_clip ramp_clip(std::size_t n) {
    audio_clip c;
    c.name = "ramp";
    std::vector<float> s;
    // The factor 0.5 keeps the ramp under half of full scale. With n = 10000, sample 600 is 0.03.
    for (std::size_t i = 0; i < n; ++i) s.push_back(0.5f * static_cast<float>(i) / static_cast<float>(n));
    c.set_samples(s);
    return c;
}

std::vector<float> mix(mixer& m, int frames) {
    // Two interleaved floats per frame. The filler 123 is far out of range, so a sample the mixer
    // failed to write shows up in the checks.
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 123.0f);
    m.mix(out.data(), frames);
    return out;
}

float peak(const std::vector<float>& v) {
    float p = 0;
    // std::max keeps p when x is NaN, so a NaN doesn't show in the peak. Tests that care about NaN
    // check the samples themselves.
    for (float x : v) p = std::max(p, std::fabs(x));
    return p;
}

TEST(Mixer, PlayingVoiceIsHeardOnBothChannels) {
    audio_clip c = square_clip(44100, 0.5f);
    mixer m;
    voice_id v = m.play(&c, 1.0f, 1.0f, false);
    ASSERT_TRUE(v.valid());
    std::vector<float> out = mix(m, 1000);
    EXPECT_GT(peak(out), 0.4f);
    for (std::size_t f = 0; f < 1000; ++f) EXPECT_EQ(out[2 * f], out[2 * f + 1]);
    EXPECT_TRUE(m.is_playing(v));
}

TEST(Mixer, SixteenLoudVoicesStayWithinFullScale) {
    audio_clip c = square_clip(44100, 1.0f);
    mixer m;
    // Pitches run from 1.00 to 1.45, so the waves drift in and out of step and the sum keeps
    // changing. At volume 4 each, sixteen aligned voices would add up to 64 without a limiter.
    for (int i = 0; i < 16; ++i) m.play(&c, 4.0f, 1.0f + 0.03f * static_cast<float>(i), true);
    std::vector<float> out = mix(m, 44100);
    EXPECT_LE(peak(out), 1.0f);
    EXPECT_GT(peak(out), 0.5f);
    // Still loud after the limiter has settled, not ducked to nothing.
    std::vector<float> tail(out.end() - 2000, out.end());
    EXPECT_GT(peak(tail), 0.5f);
}

audio_clip sine_clip(std::size_t n, double hz, float amp) {
    audio_clip c;
    c.name = "sine";
    std::vector<float> s;
    for (std::size_t i = 0; i < n; ++i)
        s.push_back(amp * static_cast<float>(std::sin(6.283185307179586 * hz * static_cast<double>(i) / 44100)));
    c.set_samples(s);
    return c;
}

// Runs of three or more equal samples near the top: the shape of clipping.
int flat_topped_runs(const std::vector<float>& out, float above) {
    // Looks at the left channel only, hence the steps of 2, and starts at index 4 so that i - 4
    // exists. The inner loop skips the rest of a run, so five equal samples count as one run and
    // not three.
    int runs = 0;
    for (std::size_t i = 4; i < out.size(); i += 2)
        if (std::fabs(out[i]) > above && out[i] == out[i - 2] && out[i] == out[i - 4]) {
            ++runs;
            while (i + 2 < out.size() && out[i + 2] == out[i]) i += 2;
        }
    return runs;
}

// A loud jingle (three sustained tones over full scale), then an explosion
// (a deep boom at four times full scale) on top, then quiet again.
TEST(Mixer, TheLimiterRoundsLoudPeaksWithoutFlatTopsAndLetsGoAfterwards) {
    audio_clip quiet = sine_clip(44100 * 3, 440, 0.3f);
    // Three tones of 0.6 can add up to 1.8. Each lasts 22050 frames, which is exactly the two loud
    // blocks mixed below.
    audio_clip jingle_a = sine_clip(22050, 523.25, 0.6f), jingle_b = sine_clip(22050, 659.25, 0.6f),
               jingle_c = sine_clip(22050, 783.99, 0.6f);
    audio_clip boom = sine_clip(11025, 55, 1.0f), crack = sine_clip(11025, 170, 1.0f);
    // The second mixer plays only the quiet tone and serves as the unlimited reference. Both must
    // be mixed for the same number of frames, or the comparisons would be out of phase.
    mixer m, alone;
    m.play(&quiet);
    alone.play(&quiet);
    const std::vector<float> before = mix(m, 4410);
    EXPECT_EQ(before, mix(alone, 4410)) << "below the knee the limiter changes nothing";
    for (audio_clip* c : {&jingle_a, &jingle_b, &jingle_c}) m.play(c);
    std::vector<float> loud = mix(m, 11025);
    // The boom starts halfway through the jingle and ends with it, so only the quiet tone is left
    // after this block.
    m.play(&boom, 4.0f);
    m.play(&crack, 2.0f);
    std::vector<float> rest = mix(m, 11025);
    loud.insert(loud.end(), rest.begin(), rest.end());
    EXPECT_LE(peak(loud), 0.98f);
    EXPECT_GT(peak(loud), 0.8f) << "still loud";
    EXPECT_EQ(flat_topped_runs(loud, 0.5f), 0) << "peaks are rounded, not cut flat";
    // The gain changes smoothly: no step between samples larger than the
    // tones themselves make.
    float worst = 0;
    // Compares neighbours on the same channel, since index i - 2 is the previous frame's left
    // sample.
    for (std::size_t i = 2; i < loud.size(); i += 2) worst = std::max(worst, std::fabs(loud[i] - loud[i - 2]));
    EXPECT_LT(worst, 0.2f);
    // Quiet again: a second later the tone comes through as it is.
    mix(m, 44100);
    // Catches up with the two loud blocks of 11025 frames and the second just mixed. Both mixers
    // are then at frame 70560 of the 132300 in the quiet clip, so the tone is still sounding.
    mix(alone, 22050 + 44100);
    std::vector<float> after = mix(m, 2205), plain = mix(alone, 2205);
    for (std::size_t i = 0; i < after.size(); ++i) ASSERT_NEAR(after[i], plain[i], 0.01f) << i;
}

TEST(Mixer, BadVolumesNeverReachTheOutput) {
    audio_clip c = square_clip(4410);
    mixer m;
    // Volume is NaN and pitch infinite here, and the calls below add an infinite volume and a NaN
    // master volume. Each sample must still be finite and within full scale.
    voice_id v = m.play(&c, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), false);
    m.set_volume(v, std::numeric_limits<float>::infinity());
    m.set_master_volume(std::numeric_limits<float>::quiet_NaN());
    std::vector<float> out = mix(m, 4410);
    for (float x : out) ASSERT_TRUE(std::isfinite(x) && std::fabs(x) <= 1.0f);
}

TEST(Mixer, PauseIsSilentAndResumesWhereItStopped) {
    audio_clip c = ramp_clip(10000);
    // The second mixer is never paused and shows what an unbroken run gives.
    mixer paused, straight;
    paused.play(&c, 1.0f, 1.0f, false);
    straight.play(&c, 1.0f, 1.0f, false);
    mix(paused, 300);
    paused.set_paused(true);
    std::vector<float> held = mix(paused, 5000);
    EXPECT_EQ(peak(held), 0.0f);
    paused.set_paused(false);
    std::vector<float> resumed = mix(paused, 200);
    std::vector<float> expected = mix(straight, 500);
    // 300 frames were heard before the pause, so the resumed sound must match from index 600, two
    // floats per frame. The 5000 paused frames must not move the voice.
    for (std::size_t i = 0; i < resumed.size(); ++i) ASSERT_FLOAT_EQ(resumed[i], expected[600 + i]) << i;
}

TEST(Mixer, StopFadesOutAndStaleIdsAreHarmless) {
    audio_clip c = square_clip(44100);
    mixer m;
    voice_id first = m.play(&c, 1.0f, 1.0f, true);
    m.stop(first);
    // The voice counts as stopped at once, even though its fade-out is still to be mixed.
    EXPECT_FALSE(m.is_playing(first));
    mix(m, 1000);  // the short fade-out ends and frees the slot
    EXPECT_EQ(peak(mix(m, 100)), 0.0f);

    voice_id second = m.play(&c, 0.5f, 1.0f, true);
    // The slot is used again but the id differs, which is how an old id is told from the voice now
    // in its slot.
    EXPECT_EQ(second.slot, first.slot);
    EXPECT_NE(second, first);
    // Calls with the old id must do nothing: the new voice still plays, and its peak stays at its
    // own volume of 0.5.
    m.stop(first);
    m.set_volume(first, 0.0f);
    m.set_pitch(first, 4.0f);
    EXPECT_TRUE(m.is_playing(second));
    EXPECT_NEAR(peak(mix(m, 200)), 0.5f, 1e-4f);
    // A default id and an id with a made-up slot name no voice, and asking about them or stopping
    // them must do no harm.
    EXPECT_FALSE(m.is_playing(voice_id{}));
    EXPECT_FALSE(m.is_playing(voice_id{999, 1}));
    m.stop(voice_id{999, 1});
}

TEST(Mixer, NullOrEmptyClipGivesNoVoice) {
    // A clip without samples is treated like a null one: play() returns an invalid id and takes up
    // no voice.
    audio_clip empty;
    mixer m;
    EXPECT_FALSE(m.play(nullptr).valid());
    EXPECT_FALSE(m.play(&empty).valid());
    EXPECT_EQ(m.playing_count(), 0);
}

TEST(Mixer, PitchSetsHowLongAOneShotLasts) {
    struct pitch_case {
        float pitch;
        int frames;  // clip of 1000 samples lasts this many output frames
    };
    // The length is the sample count divided by the pitch: 1000 / 0.6 = 1666.7, so 1667 frames.
    const pitch_case cases[] = {{1.0f, 1000}, {2.0f, 500}, {0.5f, 2000}, {0.6f, 1667}};
    audio_clip c = square_clip(1000);
    for (const pitch_case& pc : cases) {
        mixer m;
        voice_id v = m.play(&c, 1.0f, pc.pitch, false);
        // Stops two frames short of the end, then goes two past it, which leaves room for rounding
        // in the read position.
        mix(m, pc.frames - 2);
        EXPECT_TRUE(m.is_playing(v)) << pc.pitch;
        mix(m, 4);
        EXPECT_FALSE(m.is_playing(v)) << pc.pitch;
        EXPECT_NEAR(eng::clip_duration(c, pc.pitch) * eng::audio_sample_rate, pc.frames, 1.0) << pc.pitch;
    }
}

TEST(Mixer, LowerPitchPlaysSlower) {
    audio_clip c = ramp_clip(10000);
    mixer m;
    voice_id v = m.play(&c, 1.0f, 0.6f, false);
    // 1001 frames make frame 1000 the last one, at index 2000. It reads position 1000 * 0.6 = 600,
    // and the voice then stands at 600.6.
    std::vector<float> out = mix(m, 1001);
    EXPECT_NEAR(out[2000], c.sample(600), 1e-5f);  // frame 1000 reads sample 600
    m.set_pitch(v, 2.0f);
    out = mix(m, 11);
    // Frame 10 reads 600.6 + 10 * 2 = 620.6. A position between two samples gives a value between
    // them, and the pitch change must not move the voice.
    EXPECT_NEAR(out[20], 0.5f * 620.6f / 10000.0f, 1e-5f);  // 600.6 + 10 frames at 2
}

TEST(Mixer, LoopKeepsPlayingAndComesBackToItsLoopStart) {
    audio_clip c = ramp_clip(1000);
    // The first pass plays samples 0 to 999, and later ones only 400 to 999. So frame 1000 reads
    // sample 400, and 600 frames later, at frame 1599, the voice is at 999 again.
    c.loop_start = 400;
    mixer m;
    voice_id v = m.play(&c, 1.0f, 1.0f, true);
    std::vector<float> out = mix(m, 1600);
    EXPECT_NEAR(out[2 * 999], c.sample(999), 1e-6f);
    EXPECT_NEAR(out[2 * 1000], c.sample(400), 1e-6f);
    EXPECT_NEAR(out[2 * 1599], c.sample(999), 1e-6f);
    mix(m, 100000);
    EXPECT_TRUE(m.is_playing(v));
    // 600 frames cover one full pass of the looped part, whose values are all 0.2 or more.
    EXPECT_GT(peak(mix(m, 600)), 0.1f);
}

TEST(Mixer, FullMixerCutsTheOldestOneShotAndSparesLoops) {
    audio_clip c = square_clip(44100);
    mixer m;
    voice_id music = m.play(&c, 1.0f, 1.0f, true);
    std::vector<voice_id> shots;
    // Counts from 1 because the music already holds a voice, so this fills the mixer exactly.
    for (int i = 1; i < eng::mixer_voice_count; ++i) shots.push_back(m.play(&c, 0.1f, 1.0f, false));
    EXPECT_EQ(m.playing_count(), eng::mixer_voice_count);
    voice_id extra = m.play(&c, 0.1f, 1.0f, false);
    EXPECT_TRUE(m.is_playing(extra));
    EXPECT_TRUE(m.is_playing(music));
    // The music started earlier still, but it loops, so the first one-shot is the one that gives
    // way.
    EXPECT_FALSE(m.is_playing(shots.front()));
    EXPECT_TRUE(m.is_playing(shots.back()));
    EXPECT_EQ(m.playing_count(), eng::mixer_voice_count);
}

TEST(Mixer, MasterVolumeScalesAndZeroSilences) {
    audio_clip c = square_clip(44100, 0.5f);
    mixer m;
    m.play(&c, 1.0f, 1.0f, true);
    m.set_master_volume(0.5f);
    // 0.5 from the clip times 0.5 from the master volume gives 0.25.
    EXPECT_NEAR(peak(mix(m, 500)), 0.25f, 1e-4f);
    m.set_master_volume(0.0f);
    // The peak covers the whole block, so silence must begin with its first sample.
    EXPECT_EQ(peak(mix(m, 500)), 0.0f);
}

TEST(VoiceClock, FollowsGameTime) {
    struct clock_case {
        const char* what;
        float pitch;
        bool loop;
        double step;
        int steps;
        bool playing;
    };
    // The clip lasts one second, and progress is steps * step * pitch. The slow case reaches 3 *
    // 0.5 * 0.5 = 0.75 and still plays; the fast one reaches 3 * 0.2 * 2 = 1.2 and is over. With
    // pitch 0 taken as 1, two steps of 0.6 also pass the end.
    const clock_case cases[] = {
        {"half way", 1.0f, false, 0.25, 2, true},
        {"done", 1.0f, false, 0.25, 5, false},
        {"slow pitch lasts longer", 0.5f, false, 0.5, 3, true},
        {"fast pitch ends sooner", 2.0f, false, 0.2, 3, false},
        {"loop never ends", 1.0f, true, 0.3, 1000, true},
        {"huge frame time", 1.0f, false, 1e30, 1, false},
        {"huge frame time on a loop", 1.0f, true, 1e30, 1, true},
        {"negative and NaN steps ignored", 1.0f, false, -5.0, 3, true},
        {"zero pitch counts as one", 0.0f, false, 0.6, 2, false},
    };
    audio_clip c;
    c.set_samples(std::vector<float>(eng::audio_sample_rate, 0.1f));  // one second
    for (const clock_case& k : cases) {
        eng::voice_clock clock;
        clock.start(c, k.pitch, k.loop);
        for (int i = 0; i < k.steps; ++i) clock.advance(k.step);
        // Every case gets a NaN step last, which must not change whether it plays.
        clock.advance(std::numeric_limits<double>::quiet_NaN());
        EXPECT_EQ(clock.is_playing(), k.playing) << k.what;
        EXPECT_LE(clock.position(), 1.0) << k.what;
    }
}

TEST(VoiceClock, StopAndEmptyClip) {
    audio_clip one;
    // A hundred samples of silence: having samples is what counts, not being loud.
    one.pcm.assign(100, 0);
    eng::voice_clock clock;
    clock.start(one, 1.0f, true);
    EXPECT_TRUE(clock.is_playing());
    clock.stop();
    EXPECT_FALSE(clock.is_playing());
    // Looping doesn't help a clip with no samples; it must not count as playing.
    clock.start(audio_clip{}, 1.0f, true);
    EXPECT_FALSE(clock.is_playing());
}

std::vector<unsigned char> read_file(const std::string& path) {
    // Binary mode keeps the bytes as they are on platforms that translate line ends in text files.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian number of up to four bytes, starting from its highest byte. The bytes 44
// AC 00 00 (hex) give 0xAC44, which is 44100.
std::uint32_t le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

TEST(WavWriter, WritesStereo16BitPcm) {
    const std::string path = testing::TempDir() + "wav_writer_test.wav";
    // Three stereo frames. The last two values lie beyond full scale, to show that they are
    // clamped and don't wrap around.
    std::vector<float> samples = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, -7.0f};
    ASSERT_TRUE(eng::write_wav(path, samples, 44100));
    std::vector<unsigned char> b = read_file(path);
    // A 44-byte header, then six samples of two bytes each.
    ASSERT_EQ(b.size(), 44u + 12u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out the first eight bytes of the file: 56 - 8 = 48.
    EXPECT_EQ(le(b, 4, 4), 36u + 12u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le(b, 20, 2), 1u);      // PCM
    EXPECT_EQ(le(b, 22, 2), 2u);      // stereo
    EXPECT_EQ(le(b, 24, 4), 44100u);
    // Bytes per second: two channels of two bytes make four bytes a frame.
    EXPECT_EQ(le(b, 28, 4), 44100u * 4);
    EXPECT_EQ(le(b, 34, 2), 16u);
    EXPECT_EQ(le(b, 40, 4), 12u);
    // Samples are scaled by 32767, so -1 becomes -32767 and not -32768. 0.5 gives 16383.5, which
    // is rounded to 16384.
    const std::int16_t expected[] = {0, 32767, -32767, 16384, 32767, -32767};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<std::int16_t>(le(b, 44 + 2 * i, 2)), expected[i]) << i;
    std::remove(path.c_str());
}

TEST(WavWriter, RefusesOddSampleCountsAndBadPaths) {
    // Three samples don't fill whole stereo frames. The other calls fail on a folder that doesn't
    // exist and on a sample rate of 0.
    EXPECT_FALSE(eng::write_wav(testing::TempDir() + "odd.wav", {0.1f, 0.2f, 0.3f}, 44100));
    EXPECT_FALSE(eng::write_wav("/nonexistent-dir/x.wav", {0.0f, 0.0f}, 44100));
    EXPECT_FALSE(eng::write_wav(testing::TempDir() + "rate.wav", {0.0f, 0.0f}, 0));
}

} // namespace
