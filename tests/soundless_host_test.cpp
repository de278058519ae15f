// A host nobody listens to makes no music: each sound is known by its
// length alone where that needs no rendering, and the game plays exactly
// as it does with sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/core/run_state.hpp"
#include "host_autopilot.hpp"
#include "game/host/game_host.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/audio/synth.hpp"
#include "platform/resources.hpp"

namespace {

using eng::audio_clip;
using eng::sound_detail;

TEST(soundless_clips, every_catalog_sound_lasts_as_long_as_the_one_made_whole) {
    int unrendered = 0, effects = 0;
    for (const eng::sound_asset& a : eng::sound_catalog()) {
        SCOPED_TRACE(a.name);
        effects += a.format == eng::sound_format::effect;
        eng::debug_log log;
        const audio_clip whole = eng::sound_maker(a, log).take();
        const audio_clip brief = eng::sound_maker(a, log, sound_detail::length_only).take();
        EXPECT_EQ(brief.name, whole.name);
        EXPECT_EQ(brief.size(), whole.size());
        EXPECT_EQ(brief.length(), whole.length());
        EXPECT_EQ(brief.loop_start, whole.loop_start);
        EXPECT_FALSE(brief.empty());
        // Only what can be timed without rendering is left unmade: every
        // effect and looping song; a one-shot song is made whole.
        if (a.format == eng::sound_format::effect) {
            EXPECT_FALSE(brief.has_samples());
        }
        if (!brief.has_samples()) {
            ++unrendered;
        } else {
            EXPECT_EQ(a.format, eng::sound_format::song);
            EXPECT_EQ(brief.pcm, whole.pcm);
        }
        EXPECT_TRUE(log.lines().empty());
    }
    EXPECT_GE(effects, 1);
    EXPECT_GE(unrendered, effects + 10);  // the effects and the looping tunes
}

TEST(soundless_clips, resources_hand_out_the_same_lengths_without_making_songs) {
    eng::resources whole, brief;
    brief.set_sound_detail(sound_detail::length_only);
    for (const eng::sound_asset& a : eng::sound_catalog()) {
        whole.add_sound(a);
        brief.add_sound(a);
    }
    for (const char* name : {"menu", "v2/fundo3", "boss_intro", "tiro"}) {
        SCOPED_TRACE(name);
        const audio_clip* w = whole.ready(whole.clip_at(name));
        const audio_clip* b = brief.ready(brief.clip_at(name));
        ASSERT_TRUE(w && b);
        EXPECT_EQ(b->size(), w->size());
        EXPECT_EQ(b->loop_start, w->loop_start);
    }
    EXPECT_FALSE(brief.clip_at("menu")->has_samples());
}

TEST(soundless_clips, a_voice_of_an_unmade_clip_mixes_silence_and_ends) {
    audio_clip c;
    c.name = "unmade";
    c.unrendered_size = 44100;
    eng::mixer m;
    const eng::voice_id v = m.play(&c, 1, 1, true);
    std::vector<float> out(256 * 2, 1.0f);
    m.mix(out.data(), 256);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float x) { return x == 0.0f; }));
    EXPECT_FALSE(m.is_playing(v));
}

TEST(soundless_clips, samples_set_afterwards_replace_the_bare_length) {
    audio_clip c;
    c.unrendered_size = 1000;
    const float two[] = {0.5f, -0.5f};
    c.set_samples(two);
    EXPECT_EQ(c.size(), 2u);
    EXPECT_TRUE(c.has_samples());
}

// The autopilot's run from the start-up screen, recorded on a host with
// sound or without: the replays are the same, byte for byte.
std::vector<std::uint8_t> record_from_splash(bool sound) {
    std::vector<std::uint8_t> out;
    {
        game_host host({}, host_options{.seed = 3, .sound = sound});
        host.w.log.set_sink([](std::string_view) {});
        host.on_run_done = [&](const eng::replay& r) {
            if (out.empty()) out = eng::encode_replay(r);
        };
        EXPECT_TRUE(host.start("splash"));
        autopilot_frames(host, 60 * 150, [&] { return !out.empty(); });
        host.finish_run();
    }
    return out;
}

TEST(soundless_host, plays_a_run_exactly_as_a_host_with_sound) {
    const std::vector<std::uint8_t> with_sound = record_from_splash(true);
    const std::vector<std::uint8_t> without = record_from_splash(false);
    ASSERT_FALSE(with_sound.empty());
    EXPECT_EQ(without, with_sound);
}

} // namespace
