// Watching a kept run from the menu on the host: it plays on a world of its
// own, the bar along the foot and the keys control it, and the player's
// world comes back at the menu with what outlives a scene as it was.
#include <gtest/gtest.h>

#include "game/core/run_state.hpp"
#include "host_autopilot.hpp"
#include "game/host/game_host.hpp"
#include "game/host/replay_player.hpp"
#include "game/services/ads.hpp"
#include "game/services/tela_nick.hpp"
#include "platform/input_events.hpp"

namespace {

// The storages live outside the host, so a later host finds what an earlier one kept. The host
// gets pointers to them, so this object has to outlive it.
struct kept_runs {
    eng::memory_storage settings, board, last, best;
    host_storage storage() { return {&settings, &board, &last, &best}; }
};

// 20 s of level 1 by the autopilot, then the back key: kept as the best.
void play_a_run(kept_runs& runs) {
    game_host host(runs.storage(), host_options{.seed = 5});
    host.w.log.set_sink([](std::string_view) {});
    enter_level_from_menu(host);
    autopilot_frames(host, 60 * 20);
    host.finish_run();
}

TEST(run_watch, plays_apart_from_the_menu_and_gives_it_back_as_it_was) {
    kept_runs runs;
    play_a_run(runs);
    ASSERT_TRUE(runs.best.read().has_value());
    game_host host(runs.storage(), host_options{.seed = 9});
    std::vector<std::string> log;
    host.w.log.set_sink([&](std::string_view line) { log.emplace_back(line); });
    host.start("menu");
    for (int f = 0; f < 90; ++f) host.run_frame(1.0f / 60);
    const std::string settings = *runs.settings.read();
    const run_state before = run_of(host.w);
    const std::uint64_t menu_frame = host.w.time.frame;

    host.push(eng::events::press("bt_assistir"));
    host.run_frame(1.0f / 60);
    ASSERT_TRUE(host.watching());
    EXPECT_EQ(host.shown().scene_name(), "fase1");
    EXPECT_EQ(host.w.scene_name(), "menu");
    for (int f = 0; f < 120; ++f) host.run_frame(1.0f / 60);
    EXPECT_EQ(host.watched()->frames_played(), 120u);
    EXPECT_EQ(host.w.time.frame, menu_frame + 1) << "the menu waits";
    EXPECT_NE(&run_of(host.shown()), &run_of(host.w)) << "the watched run has a run state of its own";
    // with a manager of its own, as the menu before its level made it
    EXPECT_NE(run_of(host.shown()).ad_manager, nullptr);
    EXPECT_NE(run_of(host.shown()).ad_manager, before.ad_manager) << "and the player's ad manager is not in it";
    EXPECT_EQ(run_of(host.w).ad_manager, before.ad_manager);

    host.push(eng::events::key_down(eng::key::escape));
    host.push(eng::events::key_up(eng::key::escape));
    host.run_frame(1.0f / 60);
    EXPECT_FALSE(host.watching());
    EXPECT_EQ(&host.shown(), &host.w);
    EXPECT_EQ(host.w.scene_name(), "menu");
    const run_state& after = run_of(host.w);
    ASSERT_NE(before.ad_manager, nullptr);
    EXPECT_EQ(after.ad_manager, before.ad_manager);
    EXPECT_EQ(after.music, before.music);
    // The ad timer ran on in the press's frame, and not while watching.
    EXPECT_NEAR(after.ad_tempo, before.ad_tempo + 1.0f / 60, 1e-4);
    EXPECT_GT(before.ad_tempo, 1.0f);
    EXPECT_EQ(after.pop_nick, before.pop_nick);
    // The back key went to the watch, not to the menu behind it.
    for (int f = 0; f < 30; ++f) host.run_frame(1.0f / 60);
    EXPECT_EQ(host.w.scene_name(), "menu");
    EXPECT_FALSE(run_of(host.w).pop_nick);
    EXPECT_EQ(*runs.settings.read(), settings);
    EXPECT_NE(std::find(log.begin(), log.end(), "replays: back to the menu"), log.end());
}

TEST(run_watch, the_bar_and_the_keys_control_it) {
    kept_runs runs;
    play_a_run(runs);
    const std::optional<std::string> text = runs.best.read();
    ASSERT_TRUE(text.has_value());
    // Storage returns a string and the player opens bytes, so the contents are copied over
    // unchanged.
    const std::vector<std::uint8_t> bytes(text->begin(), text->end());
    using K = eng::input_event::kind;
    auto tap = [](float x, float y) { return eng::events::touch(K::touch_down, {x, y}); };
    // Each row holds one event and the state expected after it. The player starts out running at
    // speed 1, so a row with false, 1, false is an event that must change nothing.
    struct row {
        const char* what;
        eng::input_event e;
        bool paused;
        int speed;
        bool leaves;
    } rows[] = {
        {"MENU on the bar", tap(200, 336), false, 1, true},
        {"PAUSE on the bar", tap(320, 336), true, 1, false},
        {"the speed on the bar", tap(440, 336), false, 2, false},
        {"a tap on the picture", tap(320, 120), true, 1, false},
        {"a tap just off the bar", tap(320, 318), true, 1, false},
        {"space", eng::events::key_down(eng::key::space), true, 1, false},
        {"enter", eng::events::key_down(eng::key::enter), true, 1, false},
        {"the right arrow", eng::events::key_down(eng::key::right), false, 2, false},
        {"D", eng::events::key_down(eng::key::d), false, 2, false},
        {"the back key", eng::events::key_down(eng::key::escape), false, 1, true},
        {"a key let go", eng::events::key_up(eng::key::space), false, 1, false},
        {"a finger lifted", eng::events::touch(K::touch_up, {320, 336}), false, 1, false},
        {"the page hidden", eng::events::pause(true), true, 1, false},
        {"the window left", eng::events::focus(false), true, 1, false},
        {"the window back", eng::events::focus(true), false, 1, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // A fresh player for each row keeps a pause or a speed from carrying over into the next.
        replay_player p;
        std::string error;
        ASSERT_TRUE(p.open(bytes, &error)) << error;
        p.host().w.log.set_sink([](std::string_view) {});
        // The return value tells the caller to leave the watch; the call itself does not close the
        // player.
        EXPECT_EQ(watch_controls(p, r.e), r.leaves);
        EXPECT_EQ(p.paused(), r.paused);
        EXPECT_EQ(p.speed(), r.speed);
    }
    // Hiding a paused run keeps it paused.
    replay_player p;
    ASSERT_TRUE(p.open(bytes, nullptr));
    p.host().w.log.set_sink([](std::string_view) {});
    p.toggle_pause();
    // Hiding sets the pause and does not toggle it. A toggle would set the run going again behind
    // a hidden page.
    watch_controls(p, eng::events::pause(true));
    EXPECT_TRUE(p.paused());
}

// The window's --replay draws through the watched world's own hook: every
// frame is drawn once, paused or not, so "PAUSED", PLAY and the speed show
// as soon as they change.
TEST(run_watch, a_watch_is_drawn_once_a_frame_also_while_paused) {
    kept_runs runs;
    play_a_run(runs);
    const std::optional<std::string> text = runs.best.read();
    ASSERT_TRUE(text.has_value());
    replay_player p;
    ASSERT_TRUE(p.open(std::vector<std::uint8_t>(text->begin(), text->end()), nullptr));
    eng::world& w = p.host().w;
    w.log.set_sink([](std::string_view) {});
    int drawn = 0;
    w.render_hook = [&] { ++drawn; };
    auto frame = [&](double seconds) {
        play_watched(p, seconds, [&] {
            if (w.render_hook) w.render_hook();
        });
    };
    frame(4.5 / 60);  // several of the run's frames, one picture
    const std::size_t played = p.frames_played();
    EXPECT_GE(played, 4u);
    EXPECT_EQ(drawn, 1);
    watch_controls(p, eng::events::key_down(eng::key::space));
    ASSERT_TRUE(p.paused());
    for (int f = 0; f < 5; ++f) frame(1.0 / 60);
    EXPECT_EQ(p.frames_played(), played);
    EXPECT_EQ(drawn, 6) << "paused, the picture still follows the controls";
    watch_controls(p, eng::events::key_down(eng::key::right));
    frame(1.0 / 60);
    EXPECT_EQ(drawn, 7);
    EXPECT_EQ(p.speed(), 2);
    ASSERT_TRUE(w.render_hook) << "the hook is the window's again after each frame";
}

TEST(run_watch, nothing_kept_nothing_offered_and_a_press_changes_nothing) {
    game_host host;  // no run slots: the headless runner without a data directory
    host.w.log.set_sink([](std::string_view) {});
    ASSERT_NE(host.svc.viewer, nullptr);
    EXPECT_FALSE(host.svc.viewer->has_best_run());
    host.start("menu");
    host.run_frame(1.0f / 60);
    eng::scene_object* bt = host.w.find("bt_assistir");
    EXPECT_TRUE(bt == nullptr || !bt->active_in_hierarchy());
    host.svc.viewer->watch_best_run();  // asked for all the same
    host.run_frame(1.0f / 60);
    EXPECT_FALSE(host.watching());
    EXPECT_EQ(host.w.scene_name(), "menu");
}

} // namespace

// A run handed over whole (a leaderboard entry's, downloaded) plays the same
// way on a host that keeps no runs of its own; a damaged one changes nothing.
TEST(run_watch, a_run_handed_over_plays_and_a_damaged_one_is_logged) {
    kept_runs runs;
    play_a_run(runs);
    std::optional<std::string> text = runs.best.read();
    ASSERT_TRUE(text.has_value());
    const std::vector<std::uint8_t> file(text->begin(), text->end());
    eng::memory_storage settings;
    game_host host(host_storage{&settings, nullptr}, host_options{.seed = 3});
    std::vector<std::string> log;
    host.w.log.set_sink([&](std::string_view line) { log.emplace_back(line); });
    host.start("menu");
    for (int f = 0; f < 30; ++f) host.run_frame(1.0f / 60);
    ASSERT_NE(host.svc.viewer, nullptr);
    const std::string before = *settings.read();

    std::vector<std::uint8_t> damaged = file;
    damaged.resize(damaged.size() / 2);
    host.svc.viewer->watch_run(damaged);
    host.run_frame(1.0f / 60);
    EXPECT_FALSE(host.watching());
    EXPECT_EQ(host.w.scene_name(), "menu");
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.starts_with("replays: the leaderboard's run cannot be watched: ");
    }));

    host.svc.viewer->watch_run(file);
    host.run_frame(1.0f / 60);
    ASSERT_TRUE(host.watching());
    EXPECT_EQ(host.shown().scene_name(), "fase1");
    EXPECT_NE(std::find(log.begin(), log.end(), "replays: watching the leaderboard's run"), log.end());
    for (int f = 0; f < 60 * 25 && host.watching(); ++f) host.run_frame(1.0f / 60);
    EXPECT_FALSE(host.watching()) << "the run ends and the menu comes back";
    EXPECT_EQ(host.w.scene_name(), "menu");
    for (int f = 0; f < 10; ++f) host.run_frame(1.0f / 60);
    EXPECT_EQ(*settings.read(), before) << "watching writes nothing";
}
