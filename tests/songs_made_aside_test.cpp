// The window's first songs made on a thread while the display starts: the
// resources name the songs a scene asked for to be played, take the clips
// back as the very ones they would have made, and a scene started this way
// plays the same samples from its first frame, or (with the songs' lengths
// standing in while the thread works) the same samples in time once they come.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/audio/mixer.hpp"

#include "app/songs_made_aside.hpp"
#include "bot_test_session.hpp"
#include "platform/audio_source.hpp"
#include "platform/resources.hpp"

namespace {

const eng::sound_asset& asset(std::string_view name) {
    for (const eng::sound_asset& a : eng::sound_catalog())
        if (a.name == name) return a;
    ADD_FAILURE() << "no catalog sound " << name;
    return eng::sound_catalog().front();
}

class made_aside : public ::testing::Test {
protected:
    eng::resources res;
    eng::debug_log log;

    void SetUp() override {
        res.set_log(&log);
        for (std::string_view n : {"tiro", "intrologo", "boss_intro", "gameover", "menu"}) res.add_sound(asset(n));
    }
    std::vector<std::string_view> wanted() const {
        std::vector<std::string_view> names;
        for (const eng::sound_asset* a : res.songs_to_make()) names.push_back(a->name);
        return names;
    }
};

TEST_F(made_aside, the_songs_to_make_are_those_looked_up_to_play_not_those_wanted_at_leisure) {
    res.clip_at("tiro");  // an effect: made when looked up
    res.clip_at("boss_intro");
    res.prefetch_clip("intrologo");     // at leisure: the frames make it in slices
    res.prefetch_clip("gameover", 30);  // wanted within frames: worth making now
    res.clip_at("menu");
    EXPECT_EQ(wanted(), (std::vector<std::string_view>{"gameover", "boss_intro", "menu"}));
    res.ready(res.clip_at("menu"));  // made meanwhile
    res.make_some(100);              // gameover started in slices
    EXPECT_EQ(wanted(), (std::vector<std::string_view>{"boss_intro"}));
}

TEST_F(made_aside, a_clip_handed_back_takes_the_place_of_the_one_looked_up) {
    const eng::audio_clip* c = res.clip_at("boss_intro");
    res.provide_made(asset("boss_intro"), eng::synthesize(asset("boss_intro"), log));
    EXPECT_TRUE(res.clip_made("boss_intro"));
    EXPECT_EQ(res.clip_at("boss_intro"), c);  // the address the scene kept
    EXPECT_EQ(res.ready(c)->pcm, eng::synthesize(asset("boss_intro"), log).pcm);
    EXPECT_TRUE(wanted().empty());

    // Too late or unasked: the resources keep what they have.
    const std::vector<std::int16_t> kept = c->pcm;
    res.provide_made(asset("boss_intro"), eng::silent_clip("boss_intro"));
    EXPECT_EQ(c->pcm, kept);
    res.provide_made(asset("fimjogo"), eng::silent_clip("fimjogo"));  // not in these resources
    EXPECT_FALSE(res.clip_made("fimjogo"));
}

TEST_F(made_aside, a_thread_makes_them_and_hands_them_over_or_stops_when_let_go) {
    res.clip_at("menu");
    res.clip_at("boss_intro");
    {
        eng::songs_made_aside early(res);  // let go at once: stops without handing anything over
    }
    EXPECT_FALSE(res.clip_made("menu"));
    eng::songs_made_aside aside(res);
    aside.hand_over(res, log);
    EXPECT_TRUE(res.clip_made("menu"));
    EXPECT_TRUE(res.clip_made("boss_intro"));
    EXPECT_EQ(res.clip_at("menu")->pcm, eng::synthesize(asset("menu"), log).pcm);
    EXPECT_EQ(res.clip_at("menu")->loop_start, eng::synthesize(asset("menu"), log).loop_start);
    EXPECT_EQ(log.total_lines(), 0u);
}

class made_aside_in_game : public bot_test::session_world {};

TEST_F(made_aside_in_game, the_menu_started_with_its_music_made_aside_plays_it_from_the_first_frame) {
    load("menu");
    eng::songs_made_aside aside(w->res);
    aside.hand_over(w->res, w->log);
    EXPECT_TRUE(w->res.clip_made("menu"));
    frames(1);
    auto music = eng::audio_source_on(*w, "musica");
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->is_playing());
    EXPECT_EQ(music->clip->pcm, eng::synthesize(asset("menu"), w->log).pcm);
}

TEST_F(made_aside, a_song_standing_in_keeps_time_in_silence_and_plays_on_in_step_once_its_samples_come) {
    const eng::audio_clip whole = eng::synthesize(asset("menu"), log);
    const eng::audio_clip* c = res.clip_at("menu");
    eng::songs_made_aside aside(res);
    aside.stand_in(res);
    ASSERT_TRUE(res.clip_made("menu"));  // play asks for nothing more
    EXPECT_TRUE(wanted().empty());
    EXPECT_EQ(c->size(), whole.size());
    EXPECT_EQ(c->loop_start, whole.loop_start);
    EXPECT_FALSE(c->has_samples());

    // Two voices, one on the stand-in and one on the whole song, started together.
    eng::mixer coming, made;
    coming.play(c, 1.0f, 1.0f, true);
    made.play(&whole, 1.0f, 1.0f, true);
    constexpr int frames = 4096;
    std::vector<float> a(2 * frames), b(2 * frames);
    coming.mix(a.data(), frames);
    made.mix(b.data(), frames);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](float x) { return x == 0.0f; }));

    while (!aside.hand_over_when_done(res, log)) {}
    EXPECT_EQ(c->pcm, whole.pcm);
    EXPECT_FALSE(c->samples_coming);
    coming.mix(a.data(), frames);
    made.mix(b.data(), frames);
    EXPECT_EQ(a, b);  // the same place in the song
    EXPECT_EQ(log.total_lines(), 0u);
}

TEST_F(made_aside, a_stand_in_freed_before_its_samples_come_is_made_whole_by_them) {
    const eng::audio_clip* c = res.clip_at("boss_intro");
    eng::songs_made_aside aside(res);
    aside.stand_in(res);
    res.release_unused({}, nullptr);  // no budget set: all stay
    res.set_unused_clip_budget(0);
    res.release_unused({}, nullptr);
    aside.hand_over(res, log);
    EXPECT_TRUE(res.clip_made("boss_intro"));
    EXPECT_EQ(c->pcm, eng::synthesize(asset("boss_intro"), log).pcm);
}

} // namespace
