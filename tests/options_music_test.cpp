// The menu music keeper (MusicPlayer) across scene loads, and the music
// volume rule of musicafundo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/run_state.hpp"
#include "game/options/MusicPlayer.hpp"
#include "game/options/musicafundo.hpp"
#include "game/options/opcoessom.hpp"
#include "menu_test_world.hpp"
#include "platform/audio_source.hpp"
#include "platform/world.hpp"
#include "test_driver.hpp"

namespace {

// One sixty-fourth is exact in binary floating point, so summed frame times gain no rounding
// error.
constexpr float dt = 1.0f / 64;

struct music_world : ::testing::Test, test::driver {
    // Bases are built before members, so the driver gets w before the world exists; its
    // constructor may keep the reference but must not use the world.
    music_world() : driver(w, dt) {}
    eng::world w;
    // The menu's audio source only points at this clip, so it lives in the fixture and outlasts
    // any one scene load.
    eng::audio_clip song = eng::audio_clip::from_samples("menu", std::vector<float>(44100, 0.1f));

    void SetUp() override {
        // The menu brings its music; the other scenes bring nothing of it.
        w.register_scene("menu", [this](eng::world& sw) {
            // Each load of the menu builds another "musica", so a return to the menu with one
            // already kept gives two candidates, of which one must go.
            eng::scene_object& m = sw.create("musica");
            auto& a = m.add<eng::audio_source>();
            a.clip = &song;
            a.loop = true;
            a.play_on_awake = true;
            m.add<MusicPlayer>();
            m.add<musicafundo>();
        });
        // These scenes hold just a marker, so a "musica" found in one of them was carried over
        // from the menu.
        for (const char* name : {"gameover", "fimjogo", "fase3", "fase8", "fase9"})
            w.register_scene(name, [](eng::world& sw) { sw.create("marca"); });
    }
    // Loads at the end of the next frame, as a button would.
    void go(const char* scene) {
        w.load_scene(scene);
        frames(1);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(w.scene_name(), scene);
    }
    std::vector<eng::scene_object*> music() const {
        std::vector<eng::scene_object*> out;
        w.for_each_object([&](eng::scene_object& o) {
            if (o.name == "musica") out.push_back(&o);
        });
        return out;
    }
};

TEST_F(music_world, the_menu_music_plays_on_across_the_menus_scenes_without_restarting) {
    w.load_scene_now("menu");
    frames(2);
    ASSERT_EQ(music().size(), 1u);
    eng::scene_object* kept = music().front();
    // The id is kept rather than the pointer because w.get(id) gives null once the object is gone,
    // where a pointer would dangle.
    const eng::object_id id = kept->id();
    EXPECT_EQ(run_of(w).music, kept->get<MusicPlayer>());
    EXPECT_TRUE(kept->get<eng::audio_source>()->is_playing());
    const int voices = w.audio().playing_count();

    // Leaves for a scene without music and returns to the menu twice, so the duplicate arises in
    // the second and fourth steps.
    for (const char* scene : {"gameover", "menu", "fimjogo", "menu"}) {
        go(scene);
        frames(2);
        std::vector<eng::scene_object*> m = music();
        ASSERT_EQ(m.size(), 1u) << scene << ": the next menu's own music is gone";
        EXPECT_EQ(m.front()->id(), id) << scene;
        EXPECT_TRUE(m.front()->get<eng::audio_source>()->is_playing()) << scene;
        EXPECT_EQ(w.audio().playing_count(), voices) << scene << ": no second song, not even for a frame";
    }
}

TEST_F(music_world, a_level_scene_removes_the_music_in_its_first_frame) {
    // The second round starts with no keeper, since the first level removed it, so the menu's
    // music has to take the role afresh.
    for (const char* level : {"fase3", "fase8"}) {
        w.load_scene_now("menu");
        frames(2);
        const eng::object_id id = music().front()->id();
        w.load_scene(level);
        frames(1);  // the menu's last frame; the level loads at its end
        ASSERT_EQ(w.scene_name(), level);
        ASSERT_NE(w.get(id), nullptr) << "kept across the load";
        frames(1);  // the level's first frame
        EXPECT_EQ(w.get(id), nullptr) << level;
        // The run state holds a plain pointer, so it must be cleared along with the object or the
        // next menu would read a dead one.
        EXPECT_EQ(run_of(w).music, nullptr);
        EXPECT_EQ(w.audio().playing_count(), 0);
    }
    // Not a level: the music stays.
    w.load_scene_now("menu");
    go("fase9");
    frames(3);
    EXPECT_EQ(music().size(), 1u);
}

TEST_F(music_world, the_music_follows_the_stored_step_but_a_paused_mute_stays) {
    w.load_scene_now("menu");
    frames(1);
    eng::audio_source& a = *music().front()->get<eng::audio_source>();
    // The store holds whole steps and the volume is the step over ten: 4 gives 0.4, 7 gives 0.7.
    EXPECT_FLOAT_EQ(a.volume, 0.4f) << "never set: the first-run step 4";
    w.store.set_int("volumefundo", 7);
    frames(1);
    EXPECT_FLOAT_EQ(a.volume, 0.7f);
    // With the step still 7, a volume of 0 is left alone, while the 0.5 set below is overwritten
    // within a frame.
    a.volume = 0;  // the pause panel mutes the music
    frames(3);
    EXPECT_EQ(a.volume, 0);
    a.volume = 0.5f;  // and its resume restores its own level
    frames(1);
    EXPECT_FLOAT_EQ(a.volume, 0.7f);
    w.store.set_int("volumefundo", 0);
    frames(1);
    EXPECT_EQ(a.volume, 0);
    // Step 0 leaves the same silence as the pause mute, so the step's change, not the current
    // volume, must bring the sound back.
    w.store.set_int("volumefundo", 2);
    frames(1);
    EXPECT_FLOAT_EQ(a.volume, 0.2f) << "a change of step always applies";
}

// ---- in the menu itself ----------------------------------------------------------

class menu_music : public menu_test::menu_world {};

TEST_F(menu_music, a_later_menus_music_row_sets_the_music_that_plays_on) {
    open();
    eng::object_id kept = named("musica").id();
    w.load_scene("menu");
    frames(2);
    ASSERT_EQ(named("musica").id(), kept);
    EXPECT_EQ(run_of(w).music, w.get(kept)->get<MusicPlayer>());
    int keepers = 0;
    // The comparison and the && bind before +=, so an object adds 1 only if it has a MusicPlayer
    // and is active.
    w.for_each_object([&](eng::scene_object& o) { keepers += o.get<MusicPlayer>() != nullptr && o.active_in_hierarchy(); });
    EXPECT_EQ(keepers, 1);
    press("bt_opcoes");
    press("bt_mais_fundo");
    EXPECT_EQ(w.store.get_int("volumefundo"), 5);
    // The new menu's options row must point at the kept source; the one its own scene brought is
    // gone.
    EXPECT_EQ(named("opcoessom").get<opcoessom>()->somfundo.get(), w.get(kept)->get<eng::audio_source>());
    EXPECT_FLOAT_EQ(w.get(kept)->get<eng::audio_source>()->volume, 0.5f);
}

} // namespace
