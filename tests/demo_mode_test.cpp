// The window's demo on a store of its own, the player's store taken up when
// it ends, and the local player id drawn per profile.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/game_session.hpp"
#include "game/bot/demo_mode.hpp"
#include "game/core/run_state.hpp"
#include "game/services/local_game_services.hpp"
#include "game/services/tela_nick.hpp"
#include "platform/ui/ui_text.hpp"

namespace {

// Gives each test an empty directory that plays the part of a player's profile on disk. A session
// opened with this directory reads and writes the profile, while one opened without a directory
// keeps its store in memory. Most tests here start with the second kind and move to the first
// through use_data_dir, the same step the window takes when its demo ends.
class demo_test : public ::testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        // The process id and the test's name keep test programs that run side by side out of each
        // other's files.
        dir = std::filesystem::temp_directory_path() / ("pp_demo_" + std::to_string(::getpid()) + "_" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that broke off before TearDown may have left under the same name.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
    }
    // A file that is missing reads as an empty string, which is why the test below first asserts
    // that the saved settings are not empty before comparing against them.
    std::string read(const std::string& name) const {
        std::ifstream f(dir / name, std::ios::binary);
        std::ostringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
};

TEST_F(demo_test, a_demo_never_touches_the_players_files_and_ends_on_the_menu_with_them) {
    // The player's profile: some progress and a nickname.
    {
        // The inner block closes this session before the demo starts, so the text read afterwards
        // is the profile's final state.
        auto player = eng::game_session::open({.data_dir = dir.string()}, nullptr);
        ASSERT_TRUE(player);
        player->w.store.set_int("highscore", 5);
        player->w.store.set_int("fase2", 1);
        player->w.store.set_string("nome", "Ace");
        player->w.store.flush(*player->w.storage, player->w.log);
    }
    const std::string settings = read("settings.txt");
    ASSERT_FALSE(settings.empty());

    auto session = eng::game_session::open({}, nullptr);  // the demo's own store, in memory
    ASSERT_TRUE(session);
    eng::world& w = session->w;
    ASSERT_TRUE(w.load_scene_now("splash"));
    demo_mode demo;
    demo.begin(w);
    bool played_a_level = false;
    // Allows up to three minutes of game time, 10800 frames, and stops as soon as the autopilot
    // has scored. The threshold is the player's own 5, so a demo score that leaked into the
    // profile would show in the later check.
    for (int f = 0; f < 60 * 60 * 3 && !played_a_level; ++f) {
        // The autopilot acts before the frame, so its input is there when the frame runs.
        demo.play(w);
        w.run_frame(1.0f / 60);
        played_a_level = w.scene_name() == "fase1" && w.store.get_int("highscore") > 5;
        ASSERT_NE(w.find("demo_text"), nullptr) << "the screen says DEMO in every scene";
    }
    ASSERT_TRUE(played_a_level) << "the autopilot scored in the demo";
    EXPECT_NE(w.find("demo_text")->get<eng::ui_text>()->text.find("DEMO"), std::string::npos);
    EXPECT_EQ(read("settings.txt"), settings) << "nothing of the demo on disk";
    EXPECT_FALSE(std::filesystem::exists(dir / "leaderboard.txt"));

    // A finger goes down: the game takes no more of the demo's input.
    eng::input_event move;
    move.type = eng::input_event::kind::touch_move;
    // take returns true when the demo swallows the event. While it runs that includes a move,
    // though only a new touch makes it want to end.
    EXPECT_TRUE(demo.take(move));
    EXPECT_FALSE(demo.wants_to_end()) << "a move alone is no new touch";
    eng::input_event down;
    down.type = eng::input_event::kind::touch_down;
    EXPECT_TRUE(demo.take(down));
    ASSERT_TRUE(demo.wants_to_end());
    // The order from here on matters: end the demo, run the frame that leaves the level, wait for
    // the menu, and only then change stores. Changing earlier would let the level's last frame
    // write demo progress into the player's files.
    demo.end(w);
    EXPECT_FALSE(demo.running());
    EXPECT_FALSE(demo.take(down)) << "after the demo the player's input goes to the game";
    EXPECT_FALSE(demo.menu_reached(w)) << "the level is still there";
    w.run_frame(1.0f / 60);  // the level's last frame, on the demo's store
    EXPECT_EQ(w.scene_name(), "menu");
    ASSERT_TRUE(demo.menu_reached(w));
    // The first true answer uses the signal up, so a caller that asks every frame changes the
    // store a single time.
    EXPECT_FALSE(demo.menu_reached(w)) << "once";
    ASSERT_TRUE(session->use_data_dir(dir.string(), nullptr));
    w.run_frame(1.0f / 60);
    EXPECT_EQ(w.find(demo_mode::label_name), nullptr);
    EXPECT_EQ(w.time.time_scale, 1);
    EXPECT_EQ(w.input.touch_count(), 0) << "the autopilot's finger is gone";
    EXPECT_FALSE(run_of(w).pop_nick);
    EXPECT_EQ(w.store.get_int("highscore"), 5) << "the player's own store";
    EXPECT_EQ(w.store.get_string("nome"), "Ace");
    // From now on progress goes to the player's files.
    w.store.set_int("fase3", 1);
    // No flush is called here, unlike in the setup above: a few ordinary frames must bring the
    // change to disk.
    for (int f = 0; f < 3; ++f) w.run_frame(1.0f / 60);
    EXPECT_NE(read("settings.txt").find("fase3"), std::string::npos);
}

TEST_F(demo_test, each_profile_gets_its_own_player_id_whatever_the_seed) {
    std::string ids[2];
    for (int i = 0; i < 2; ++i) {
        auto s = eng::game_session::open({}, nullptr);
        ASSERT_TRUE(s);
        // With the world's random numbers made equal, the ids can differ only through their own
        // seeds, 1000 and 1001.
        s->w.random.reseed(1);  // the same seed on both machines
        s->local.games.use_id_seed(1000 + static_cast<std::uint64_t>(i));
        ASSERT_TRUE(s->w.load_scene_now("splash"));
        // Signing in takes some frames. The loop gives it at most 120, two seconds, and the
        // assertion after it reports a sign-in that never came.
        for (int f = 0; f < 120 && !s->local.games.is_signed_in(); ++f) s->w.run_frame(1.0f / 60);
        ASSERT_TRUE(s->local.games.is_signed_in());
        ids[i] = s->local.games.player_id();
        EXPECT_TRUE(is_local_player_id(ids[i])) << ids[i];
        EXPECT_EQ(s->w.store.get_string("player_id"), ids[i]) << "kept with the profile";
    }
    EXPECT_NE(ids[0], ids[1]);
}

TEST_F(demo_test, a_profile_keeps_its_player_id_and_a_new_store_is_read_again) {
    std::string first;
    {
        auto s = eng::game_session::open({.data_dir = dir.string()}, nullptr);
        ASSERT_TRUE(s);
        s->local.games.use_id_seed(7);
        ASSERT_TRUE(s->w.load_scene_now("splash"));
        for (int f = 0; f < 120 && !s->local.games.is_signed_in(); ++f) s->w.run_frame(1.0f / 60);
        first = s->local.games.player_id();
        ASSERT_FALSE(first.empty());
    }
    auto s = eng::game_session::open({}, nullptr);
    ASSERT_TRUE(s);
    s->local.games.use_id_seed(8);
    ASSERT_TRUE(s->w.load_scene_now("splash"));
    for (int f = 0; f < 120 && !s->local.games.is_signed_in(); ++f) s->w.run_frame(1.0f / 60);
    // If both ids were equal here, the last check would pass without the switch having done
    // anything.
    ASSERT_NE(s->local.games.player_id(), first) << "the in-memory profile has its own";
    ASSERT_TRUE(s->use_data_dir(dir.string(), nullptr));
    // No frame runs between the switch and this check, so the id must change within use_data_dir
    // itself.
    EXPECT_EQ(s->local.games.player_id(), first) << "taking up the stored profile takes up its player";
}

TEST_F(demo_test, a_data_dir_that_cannot_be_used_keeps_the_store_in_memory) {
    auto s = eng::game_session::open({}, nullptr);
    ASSERT_TRUE(s);
    s->w.store.set_int("kept", 3);
    // Puts a regular file where a directory is expected. The temporary stream closes at the end of
    // the statement, so the file exists before the next call.
    std::ofstream(dir / "file") << "x";
    std::string why;
    EXPECT_FALSE(s->use_data_dir((dir / "file").string(), &why));
    EXPECT_FALSE(why.empty());
    // A failed switch must leave the old store in place with its contents, not an empty one.
    EXPECT_EQ(s->w.store.get_int("kept"), 3);
}

} // namespace
