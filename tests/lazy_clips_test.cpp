// Sounds made when first needed: a song made in slices or late is the same
// clip as one made at once, pointers handed out stay good, freed songs come
// back whole, and a voice never plays freed samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "bot_test_session.hpp"
#include "game/core/run_state.hpp"
#include "game/level/respawinimigos.hpp"
#include "platform/audio/mixer.hpp"
#include "platform/audio/song.hpp"
#include "platform/audio/synth.hpp"
#include "platform/audio_source.hpp"
#include "platform/resources.hpp"

namespace {

using eng::audio_clip;
using eng::debug_log;

const eng::sound_asset& asset(std::string_view name) {
    auto catalog = eng::sound_catalog();
    auto it = std::find_if(catalog.begin(), catalog.end(), [&](const eng::sound_asset& a) { return a.name == name; });
    EXPECT_NE(it, catalog.end()) << name;
    return *it;
}

// Two channels, the second echoing: its echo needs a buffer of its own.
constexpr const char* late_echo_song =
    "tempo 150\n"
    "channel bass triangle volume 0.4\n"
    "channel lead pulse duty 0.3 volume 0.3 echo 3 0.4\n"
    "pattern a\n"
    "bass C3 - - . G2 - - . C3 - . . E3 - - .\n"
    "lead C5 E5 G5 . C6 - . . G5 E5 C5 . - . . .\n"
    "order a a+5 | a-2 a\n";

TEST(song_slices, any_cut_of_the_steps_gives_the_same_samples) {
    eng::song tune;
    eng::parse_report report;
    ASSERT_TRUE(eng::parse_song(late_echo_song, tune, report)) << report.describe();
    const eng::rendered_song whole = eng::render_song(tune);
    for (std::size_t budget : {std::size_t{1}, std::size_t{3000}, std::size_t{50000}}) {
        SCOPED_TRACE(budget);
        eng::song_renderer r(tune);
        int steps = 1;
        while (!r.step(budget)) ++steps;
        if (budget == 1) {
            EXPECT_GT(steps, 20);  // really cut into many
        }
        eng::rendered_song sliced = r.finish();
        EXPECT_EQ(sliced.loop_start, whole.loop_start);
        EXPECT_EQ(sliced.samples, whole.samples);
    }
}

TEST(song_slices, a_catalog_song_made_in_slices_is_the_clip_made_at_once) {
    for (std::string_view name : {"intrologo", "boss_intro"}) {  // with an echoing lead, and without
        SCOPED_TRACE(name);
        debug_log log;
        const audio_clip at_once = eng::synthesize(asset(name), log);
        eng::sound_maker maker(asset(name), log);
        int steps = 1;
        while (!maker.step(eng::audio_sample_rate / 4)) ++steps;
        EXPECT_GT(steps, 3);
        const audio_clip sliced = maker.take();
        EXPECT_EQ(sliced.name, at_once.name);
        EXPECT_EQ(sliced.loop_start, at_once.loop_start);
        EXPECT_EQ(sliced.pcm, at_once.pcm);
        EXPECT_TRUE(log.lines().empty());
    }
}

class lazy_clips : public ::testing::Test {
protected:
    eng::resources res;
    debug_log log;

    void SetUp() override {
        res.set_log(&log);
        for (std::string_view n : {"tiro", "explosaonave", "intrologo", "boss_intro", "gameover"})
            res.add_sound(asset(n));
    }
    std::vector<std::int16_t> made_at_once(std::string_view name) { return eng::synthesize(asset(name), log).pcm; }
};

TEST_F(lazy_clips, an_effect_is_whole_when_looked_up_so_its_length_can_be_asked) {
    EXPECT_FALSE(res.clip_made("explosaonave"));
    const audio_clip* c = res.clip_at("explosaonave");
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(res.clip_made("explosaonave"));
    EXPECT_GT(c->length(), 1.0f);
    EXPECT_EQ(c->pcm, made_at_once("explosaonave"));
    EXPECT_EQ(res.clip_at("explosaonave"), c);
    EXPECT_EQ(res.clip_at("nothing"), nullptr);
}

TEST_F(lazy_clips, a_song_looked_up_is_made_in_slices_or_at_once_when_played) {
    const audio_clip* later = res.clip_at("intrologo");
    const audio_clip* now = res.clip_at("boss_intro");
    EXPECT_TRUE(later->empty());
    EXPECT_EQ(later->name, "intrologo");
    EXPECT_EQ(res.ready(now), now);  // played: made at once, at the same address
    EXPECT_EQ(now->pcm, made_at_once("boss_intro"));
    int frames = 0;
    for (; !res.clip_made("intrologo") && frames < 1000; ++frames) res.make_some(eng::audio_sample_rate / 8);
    EXPECT_GT(frames, 3);
    EXPECT_EQ(res.clip_at("intrologo"), later);
    EXPECT_EQ(later->pcm, made_at_once("intrologo"));
    EXPECT_FALSE(res.clip_made("gameover")) << "never asked for, never made";
}

TEST_F(lazy_clips, a_song_half_made_is_finished_when_played) {
    const audio_clip* c = res.clip_at("intrologo");
    res.make_some(1000);
    res.make_some(1000);
    EXPECT_FALSE(res.clip_made("intrologo"));
    res.ready(c);
    EXPECT_EQ(c->pcm, made_at_once("intrologo"));
    res.make_some(eng::audio_sample_rate);  // the queue just lets it go
    EXPECT_EQ(c->pcm, made_at_once("intrologo"));
}

TEST_F(lazy_clips, unused_songs_are_freed_past_the_budget_and_come_back_the_same) {
    const audio_clip* used = res.ready(res.clip_at("intrologo"));
    const audio_clip* old = res.ready(res.clip_at("boss_intro"));
    const audio_clip* newer = res.ready(res.clip_at("gameover"));
    const audio_clip* effect = res.clip_at("tiro");
    const std::vector<std::int16_t> old_samples = old->pcm;

    std::vector<std::string> told;
    auto tell = [&](const audio_clip& c) { told.push_back(c.name); };
    res.release_unused({used}, tell);  // no budget set: everything stays
    EXPECT_TRUE(told.empty());

    // Room for one unused song: the one needed longest ago goes.
    res.set_unused_clip_budget(newer->pcm.size() * sizeof(std::int16_t));
    res.release_unused({used}, tell);
    EXPECT_EQ(told, std::vector<std::string>{"boss_intro"});
    EXPECT_TRUE(old->empty());
    EXPECT_EQ(old->name, "boss_intro");
    EXPECT_FALSE(newer->empty());

    res.set_unused_clip_budget(0);
    res.release_unused({used}, tell);
    EXPECT_EQ(told.back(), "gameover");
    EXPECT_FALSE(used->empty()) << "in use";
    EXPECT_FALSE(effect->empty()) << "effects stay";

    EXPECT_EQ(res.ready(old), old);
    EXPECT_EQ(old->pcm, old_samples);
}

TEST_F(lazy_clips, with_a_budget_a_song_starting_to_be_made_first_frees_the_unused_ones) {
    const audio_clip* held = res.ready(res.clip_at("intrologo"));
    int asked = 0;
    res.set_before_making_song([&] {
        ++asked;
        res.release_unused({held}, nullptr);
    });
    const audio_clip* unused = res.ready(res.clip_at("boss_intro"));  // no budget: nothing is asked
    EXPECT_EQ(asked, 0);

    res.set_unused_clip_budget(0);
    res.clip_at("tiro");  // an effect: no need to free anything
    EXPECT_EQ(asked, 0);
    const audio_clip* next = res.ready(res.clip_at("gameover"));  // first what nothing holds goes
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(held->empty());
    EXPECT_TRUE(unused->empty());
    EXPECT_FALSE(next->empty());
}

TEST_F(lazy_clips, a_song_wanted_within_some_frames_is_whole_in_time_and_goes_first) {
    const audio_clip* leisure = res.clip_at("intrologo");
    res.make_some(1);  // under way at leisure
    const audio_clip* soon = res.clip_at("gameover");
    for (int frames : {2, 5}) {
        SCOPED_TRACE(frames);
        res.prefetch_clip("boss_intro", frames);
        for (int i = 0; i < frames; ++i) {
            EXPECT_FALSE(res.clip_made("boss_intro")) << i;
            res.make_some(1);  // a budget far too small to make it in time at leisure
        }
        EXPECT_TRUE(res.clip_made("boss_intro"));
        EXPECT_EQ(res.clip_at("boss_intro")->pcm, made_at_once("boss_intro"));
        res.release_unused({}, nullptr);  // no budget: freeing nothing, and not made again
        res.set_unused_clip_budget(0);
        res.new_scene();
        res.release_unused({}, nullptr);
        res.set_unused_clip_budget(static_cast<std::size_t>(-1));
        EXPECT_FALSE(res.clip_made("boss_intro"));
    }
    EXPECT_FALSE(res.clip_made("intrologo"));
    EXPECT_FALSE(res.clip_made("gameover"));
    for (int i = 0; i < 100000 && !res.clip_made("gameover"); ++i) res.make_some(eng::audio_sample_rate);
    EXPECT_EQ(leisure->pcm, made_at_once("intrologo"));
    EXPECT_EQ(soon->pcm, made_at_once("gameover"));
}

TEST_F(lazy_clips, a_song_looked_up_ahead_stays_until_played_or_the_scene_changes) {
    res.set_unused_clip_budget(0);
    res.prefetch_clip("boss_intro", 2);
    res.make_some(1);
    res.make_some(1);
    ASSERT_TRUE(res.clip_made("boss_intro"));
    res.release_unused({}, nullptr);  // another song starting to be made, within the scene
    EXPECT_TRUE(res.clip_made("boss_intro")) << "made for what comes next";
    res.new_scene();
    res.release_unused({}, nullptr);
    EXPECT_FALSE(res.clip_made("boss_intro")) << "the scene it was made for never came";

    const audio_clip* tune = res.clip_at("boss_intro");
    res.prefetch_clip("boss_intro", 1);
    res.make_some(1);
    res.ready(tune);  // played: from now on kept only while held
    res.release_unused({tune}, nullptr);
    EXPECT_TRUE(res.clip_made("boss_intro"));
    res.release_unused({}, nullptr);
    EXPECT_FALSE(res.clip_made("boss_intro"));

    // Dropped: made, it may go; not started, it is not made at all.
    res.prefetch_clip("boss_intro", 1);
    res.make_some(1);
    res.prefetch_clip("gameover");
    res.drop_prefetch("boss_intro");
    res.drop_prefetch("gameover");
    res.release_unused({}, nullptr);
    EXPECT_FALSE(res.clip_made("boss_intro"));
    for (int i = 0; i < 1000; ++i) res.make_some(eng::audio_sample_rate);
    EXPECT_FALSE(res.clip_made("gameover"));
}

TEST(clip_samples, rounding_matches_lrint_and_bad_values_are_silence) {
    const float cases[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f / 32767, 1.5f / 32767, -2.5f / 32767, 0.3f, -0.7f,
                           1e-9f, 0.99999f, 2.0f, -7.0f};
    for (float x : cases) {
        SCOPED_TRACE(x);
        float clamped = std::clamp(x, -1.0f, 1.0f);
        EXPECT_EQ(audio_clip::to_pcm(x), static_cast<std::int16_t>(std::lrint(clamped * audio_clip::full_scale)));
    }
    for (int i = -40000; i <= 40000; ++i) {  // every step and every half step between
        float x = static_cast<float>(i) * 0.5f / audio_clip::full_scale;
        ASSERT_EQ(audio_clip::to_pcm(x),
                  static_cast<std::int16_t>(std::lrint(std::clamp(x, -1.0f, 1.0f) * audio_clip::full_scale)))
            << i;
    }
    EXPECT_EQ(audio_clip::to_pcm(std::nanf("")), 0);
    EXPECT_EQ(audio_clip::to_pcm(INFINITY), 0);
    EXPECT_EQ(audio_clip::to_pcm(-INFINITY), 0);
}

TEST(mixer_freed_clips, forgetting_a_clip_silences_its_voices_at_once) {
    audio_clip c = eng::silent_clip("x");
    std::fill(c.pcm.begin(), c.pcm.end(), std::int16_t{12000});
    eng::mixer m;
    eng::voice_id a = m.play(&c, 1, 1, true), b = m.play(&c, 1, 1, false);
    audio_clip other = c;
    eng::voice_id kept = m.play(&other, 1, 1, true);
    m.forget(&c);
    EXPECT_FALSE(m.is_playing(a));
    EXPECT_FALSE(m.is_playing(b));
    EXPECT_TRUE(m.is_playing(kept));
}

TEST(mixer_freed_clips, a_voice_whose_samples_went_stops_instead_of_reading_them) {
    audio_clip c = eng::silent_clip("x");
    std::fill(c.pcm.begin(), c.pcm.end(), std::int16_t{12000});
    eng::mixer m;
    eng::voice_id v = m.play(&c, 1, 1, true);
    c.pcm.clear();  // freed without the mixer being told
    std::vector<float> out(512 * 2, 1.0f);
    m.mix(out.data(), 512);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float x) { return x == 0.0f; }));
    EXPECT_FALSE(m.is_playing(v));
}

// The whole game: the splash needs only its own sounds, the menu's music is
// ready by the time the menu opens, and clips found by objects are whole.
class lazy_clips_in_game : public bot_test::session_world {};

TEST_F(lazy_clips_in_game, the_splash_makes_the_menu_music_while_it_plays) {
    load("splash");
    EXPECT_FALSE(w->res.clip_made("menu"));
    for (std::string_view song : {"v2/fundo1", "boss_looping", "fimjogo", "gameover_music"})
        EXPECT_FALSE(w->res.clip_made(song)) << song;
    for (int i = 0; i < 60 * 8 && w->scene_name() == "splash"; ++i) w->run_frame(bot_test::dt);
    ASSERT_EQ(w->scene_name(), "menu");
    EXPECT_TRUE(w->res.clip_made("menu"));
    auto music = eng::audio_source_on(*w, "musica");
    ASSERT_TRUE(music);
    w->run_frame(bot_test::dt);
    EXPECT_TRUE(music->is_playing());
    EXPECT_EQ(music->clip->pcm, eng::synthesize(asset("menu"), w->log).pcm);
}

TEST_F(lazy_clips_in_game, with_a_budget_a_tune_changed_within_the_scene_frees_the_last_one) {
    w->res.set_unused_clip_budget(0);  // as the window does
    load("fase1_solo");
    w->run_frame(bot_test::dt);
    auto music = eng::audio_source_on(*w, "somfundo");
    ASSERT_TRUE(music);
    const audio_clip* first = music->clip;
    ASSERT_FALSE(first->empty());
    music->clip = w->res.clip_at("v2/fundo2");  // the next level's tune, as the director switches it
    music->play();
    EXPECT_TRUE(music->is_playing());
    EXPECT_FALSE(music->clip->empty());
    EXPECT_TRUE(first->empty()) << "nothing holds the first tune any more";
    EXPECT_FALSE(w->res.clip_made("v2/fundo1"));
}

// Each music that follows a fade, a panel or a boss is made before it plays:
// the frame a level or an end screen starts on makes no song.
TEST_F(lazy_clips_in_game, the_menu_makes_the_first_tune_while_its_fade_runs) {
    load("menu");
    frames(30);
    EXPECT_FALSE(w->res.clip_made("v2/fundo1")) << "the menu keeps to its own music";
    press("fase1");
    frames(2);
    EXPECT_FALSE(w->res.clip_made("v2/fundo1")) << "made in slices, not at the press";
    for (int i = 0; i < 60 * 3 && w->scene_name() == "menu"; ++i) w->run_frame(bot_test::dt);
    ASSERT_EQ(w->scene_name(), "fase1");
    EXPECT_TRUE(w->res.clip_made("v2/fundo1")) << "whole before the level's first frame";
    EXPECT_EQ(eng::audio_source_on(*w, "somfundo")->clip->pcm, eng::synthesize(asset("v2/fundo1"), w->log).pcm);
}

TEST_F(lazy_clips_in_game, a_campaign_makes_each_next_music_before_it_plays) {
    w->res.set_unused_clip_budget(0);  // as the window does: what was made ahead is kept for its use
    load("menu");
    autopilot bot;
    std::string scene = w->scene_name();
    int level = 0;
    std::vector<std::string> late;
    int checked = 0;
    for (long f = 0; f < 3600L * 60 && !bot.finished(); ++f) {
        // A level change within the scene plays its tune in the frame that
        // changes it: the tune must be whole before that frame.
        const std::string next = "v2/fundo" + std::to_string(run_of(*w).level.fase + 1);
        const bool next_made = w->res.clip_made(next);
        bot.play(*w);
        w->run_frame(bot_test::dt);
        if (w->scene_name() != scene) {  // a new scene plays its music from its first frame, still to come
            scene = w->scene_name();
            level = run_of(*w).level.fase;
            auto music = eng::audio_source_on(*w, scene == "fase1" ? "somfundo" : "musica");
            ASSERT_TRUE(music) << scene;
            ++checked;
            if (!w->res.clip_made(music->clip->name)) late.push_back(scene + ": " + music->clip->name);
        } else if (scene == "fase1" && run_of(*w).level.fase != level) {
            level = run_of(*w).level.fase;
            ++checked;
            if (!next_made) late.push_back(next);
        }
    }
    EXPECT_TRUE(bot.won());
    EXPECT_EQ(checked, 10) << "the level scene, its first level, seven level changes and the end scene";
    EXPECT_TRUE(late.empty()) << late.front();
}

TEST_F(lazy_clips_in_game, a_level_plays_its_music_whole_from_its_first_frame) {
    load("fase1_solo");
    w->run_frame(bot_test::dt);
    auto music = eng::audio_source_on(*w, "somfundo");
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->is_playing());
    EXPECT_NEAR(music->clip->length(), eng::synthesize(asset("v2/fundo1"), w->log).length(), 1e-6);
}

} // namespace
