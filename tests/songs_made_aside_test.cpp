// The window's first songs made on a thread while the display starts: the
// resources name the songs a scene asked for to be played, take the clips
// back as the very ones they would have made, and a scene started this way
// plays the same samples from its first frame.
#include <gtest/gtest.h>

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

} // namespace
