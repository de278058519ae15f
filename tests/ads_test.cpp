// The game's side of the ad flow: interstitial pacing by `ads`, the
// rewarded-video convention of its owners, and the splash behaviours'
// initialisation, against the scripted ad network.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/core/run_state.hpp"
#include "game/services/ad_init.hpp"
#include "game/services/ads.hpp"
#include "game/services/rewarded_video.hpp"
#include "platform/services/scripted_ad_network.hpp"
#include "platform/world.hpp"
#include "test_driver.hpp"

namespace {

using eng::ad_completion;

// Four frames make one second, so frame counts in the tests read as quarter seconds: frames(40) is
// ten seconds of unscaled time.
constexpr float frame = 0.25f;  // exact in binary, so timer sums are exact

struct ad_fixture : ::testing::Test, test::driver {
    // The driver is a base, so it is constructed before the member w. It may keep the reference at
    // that point but not use the world yet.
    ad_fixture() : driver(w, frame) {}
    // Members are destroyed in reverse order, so the world and its behaviours go first, while the
    // network they may still be registered with exists.
    eng::scripted_ad_network net;  // declared first: outlives the world
    eng::services svc;
    eng::world w;

    void SetUp() override {
        svc.ads = &net;
        w.svc = &svc;
        // The network moves on only through this hook. Requests are recorded in net.calls at once,
        // but their answers arrive in a later frame, which is why the tests run frames between a
        // request and its outcome.
        w.service_tick = [this](float dt) { net.tick(w, dt); };
    }

    ads& make_manager(const char* name = "ads") { return w.create(name).add<ads>(); }
    std::vector<std::string> lines() const { return {w.log.lines().begin(), w.log.lines().end()}; }
    // Lines written from now on.
    std::size_t mark() const { return w.log.total_lines(); }
    // Counts back from the end of the log instead of indexing by the mark. With a mark of 5 and a
    // total of 7, the last two lines are returned. The mark must not exceed the current total,
    // since the subtraction is unsigned, and the new lines must all still be held by the log.
    std::vector<std::string> lines_since(std::size_t m) const {
        std::size_t n = w.log.total_lines() - m;
        auto all = lines();
        return {all.end() - static_cast<long>(n), all.end()};
    }
    // The whole entry has to match, verb and unit together, so "load X" and "show X" are counted
    // separately.
    int count_calls(const std::string& call) const {
        return static_cast<int>(std::count(net.calls.begin(), net.calls.end(), call));
    }
};

// ---- interstitial pacing --------------------------------------------------------

TEST_F(ad_fixture, a_new_manager_takes_the_android_unit_starts_at_45_and_loads) {
    ads& a = make_manager();
    a._androidAdUnitId = "Android_Interstitial";
    // No frame has run yet, so the unit, the starting value of 45 and the load request must all be
    // in place before the manager's first update.
    EXPECT_EQ(ads::Instance(w), &a);
    EXPECT_EQ(a._adUnitId, "Android_Interstitial");
    EXPECT_FLOAT_EQ(run_of(w).ad_tempo, 45);
    EXPECT_EQ(lines(), (std::vector<std::string>{"Loading Ad: Android_Interstitial"}));
    EXPECT_EQ(net.calls, (std::vector<std::string>{"load Android_Interstitial"}));
    // The load is answered during this frame, and only then does the manager write its loaded
    // line.
    frames(1);
    EXPECT_EQ(lines().back(), "anunciocarregado");
}

TEST_F(ad_fixture, a_request_shows_only_once_the_timer_reaches_90) {
    const struct { float tempo; bool shows; } cases[] = {
        {0, false}, {45, false}, {89.9f, false}, {90.0f, true}, {90.25f, true}, {1000, true},
    };
    make_manager();
    frames(1);
    for (const auto& c : cases) {
        // Set directly before the request with no frame in between, so the manager compares
        // exactly this value. 89.9 stays silent, while 90.0 itself already shows.
        run_of(w).ad_tempo = c.tempo;
        std::size_t m = mark();
        std::size_t calls = net.calls.size();
        // No frame runs inside the loop, so no show gets to its end and resets the timer or adds a
        // load between cases. The line and the network call must therefore come from ShowAd
        // itself.
        ads::Instance(w)->ShowAd();
        if (c.shows) {
            EXPECT_EQ(lines_since(m), (std::vector<std::string>{"Showing Ad: Android_Interstitial"})) << c.tempo;
            ASSERT_EQ(net.calls.size(), calls + 1);
            EXPECT_EQ(net.calls.back(), "show Android_Interstitial");
        } else {
            EXPECT_TRUE(lines_since(m).empty()) << c.tempo;
            EXPECT_EQ(net.calls.size(), calls) << c.tempo;
        }
    }
}

TEST_F(ad_fixture, the_first_interstitial_comes_after_45_seconds_of_play) {
    make_manager();
    // The timer starts at 45 and gains 179 * 0.25 = 44.75, which leaves it one frame short of the
    // threshold.
    frames(179);  // 44.75 s
    EXPECT_FLOAT_EQ(run_of(w).ad_tempo, 89.75f);
    ads::Instance(w)->ShowAd();
    EXPECT_EQ(count_calls("show Android_Interstitial"), 0);
    // The last quarter second brings 89.75 to exactly 90. The refused request before it must not
    // have disturbed the count.
    frames(1);
    EXPECT_FLOAT_EQ(run_of(w).ad_tempo, 90);
    ads::Instance(w)->ShowAd();
    EXPECT_EQ(count_calls("show Android_Interstitial"), 1);
}

TEST_F(ad_fixture, the_timer_stops_at_the_first_value_of_90_or_more) {
    make_manager();
    run_of(w).ad_tempo = 89.9f;
    // The first frame takes 89.9 to about 90.15. The other three add nothing, because the timer
    // counts only while it is below 90; it is not clamped to 90 either.
    frames(4);
    EXPECT_FLOAT_EQ(run_of(w).ad_tempo, 89.9f + frame);
}

TEST_F(ad_fixture, the_timer_stands_still_while_the_game_is_paused) {
    make_manager();
    frames(4);
    float before = run_of(w).ad_tempo;
    // Frames still run at scale 0 but carry no scaled time. Ten seconds of them must leave the
    // timer where it was, and it must pick up from the same value afterwards.
    w.time.time_scale = 0;
    frames(40);
    EXPECT_FLOAT_EQ(run_of(w).ad_tempo, before);
    w.time.time_scale = 1;
    frames(1);
    EXPECT_FLOAT_EQ(run_of(w).ad_tempo, before + frame);
}

TEST_F(ad_fixture, every_ending_of_a_show_resets_the_timer_and_loads_again) {
    for (ad_completion end : {ad_completion::completed, ad_completion::skipped, ad_completion::unknown}) {
        // A new world per ending gives each pass its own manager and timer, while the network and
        // its call list are shared. The fixture's own world runs no frames here.
        eng::world fresh;
        fresh.svc = &svc;
        fresh.service_tick = [&](float dt) { net.tick(fresh, dt); };
        fresh.create("ads").add<ads>();
        fresh.run_frame(frame);
        // 95 is past the point where the timer stops counting, so it stays exact through the
        // frames before the show ends.
        run_of(fresh).ad_tempo = 95;
        // Has to be armed before ShowAd. The show then stays on screen until finish_show, so the
        // frozen time can be observed for 20 frames.
        net.hold_next_show();
        ads::Instance(fresh)->ShowAd();
        fresh.run_frame(frame);  // show started
        EXPECT_EQ(fresh.time.time_scale, 0) << eng::name_of(end);
        for (int i = 0; i < 20; ++i) fresh.run_frame(frame);
        EXPECT_FLOAT_EQ(run_of(fresh).ad_tempo, 95) << "frozen while on screen";
        // Taken as a baseline because the call list still holds the loads of earlier passes; only
        // the increase by one matters.
        int loads = count_calls("load Android_Interstitial");
        net.finish_show(end);
        fresh.run_frame(frame);
        // Exactly 0, not one frame's worth: the frame that delivers the ending adds nothing to the
        // timer after the reset.
        EXPECT_EQ(run_of(fresh).ad_tempo, 0) << eng::name_of(end);
        EXPECT_EQ(fresh.time.time_scale, 1);
        EXPECT_EQ(count_calls("load Android_Interstitial"), loads + 1);
        EXPECT_EQ(fresh.log.lines().back(), "Loading Ad: Android_Interstitial");
    }
}

TEST_F(ad_fixture, a_second_manager_in_a_later_scene_destroys_itself) {
    w.register_scene("menu", [](eng::world& w) { w.create("ads").add<ads>(); });
    w.register_scene("fase1", [](eng::world& w) {
        w.create("ads").add<ads>();
        w.create("Player");
    });
    // Loads at once, unlike load_scene below, which takes effect at the end of the running frame.
    // Both scenes create an "ads" object, so the second load brings a duplicate manager.
    ASSERT_TRUE(w.load_scene_now("menu"));
    ads* first = ads::Instance(w);
    ASSERT_NE(first, nullptr);
    frames(1);
    run_of(w).ad_tempo = 60;
    std::size_t m = mark();
    std::size_t calls = net.calls.size();
    w.load_scene("fase1");
    frames(1);  // the scene changes at the end of this frame
    ASSERT_EQ(w.scene_name(), "fase1");
    EXPECT_EQ(ads::Instance(w), first);
    frames(2);
    // The survivor counted three frames; the copy counted none and did nothing.
    EXPECT_FLOAT_EQ(run_of(w).ad_tempo, 60 + 3 * frame);
    // A copy that got as far as its set-up would write a "Loading Ad" line and add a load call, so
    // both records must be unchanged.
    EXPECT_TRUE(lines_since(m).empty());
    EXPECT_EQ(net.calls.size(), calls);
    int managers = 0;
    // Walks the objects themselves, since Instance returns a single manager and could not reveal a
    // second one.
    w.for_each_object([&](eng::scene_object& o) { managers += o.get<ads>() != nullptr; });
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(ads::Instance(w), first);
    // The scene's other object is there, so only the duplicate manager was removed.
    EXPECT_NE(w.find("Player"), nullptr);
}

TEST_F(ad_fixture, the_manager_survives_the_scene_change_its_request_comes_with) {
    w.register_scene("menu", [](eng::world& w) { w.create("ads").add<ads>(); });
    w.register_scene("fase1", [](eng::world&) {});
    ASSERT_TRUE(w.load_scene_now("menu"));
    frames(1);
    run_of(w).ad_tempo = 90;
    // The request is made before the scene change, as a menu button would do it. The show starts
    // in the old scene and ends in the new one, so the manager must live through the change to
    // receive the ending.
    ads::Instance(w)->ShowAd();
    w.load_scene("fase1");
    frames(1);  // the show starts; the scene changes at the end of the frame
    EXPECT_EQ(w.time.time_scale, 0);
    frames(1);  // completed in fase1
    ASSERT_EQ(w.scene_name(), "fase1");
    EXPECT_EQ(w.time.time_scale, 1);
    EXPECT_EQ(run_of(w).ad_tempo, 0);
    EXPECT_EQ(lines().back(), "Loading Ad: Android_Interstitial");
    frames(1);
    // Counting resumes from 0 in the frame after the ending, so the value is one frame's length.
    // The same frame answers the reload.
    EXPECT_EQ(run_of(w).ad_tempo, frame);
    EXPECT_EQ(lines().back(), "anunciocarregado");
}

TEST_F(ad_fixture, failures_write_the_managers_lines) {
    // Armed before the manager exists, because creating it already sends the load.
    net.fail_next_load(eng::ad_load_error::no_fill, "no ad to serve");
    make_manager();
    frames(1);
    EXPECT_EQ(lines().back(), "Error loading Ad Unit: Android_Interstitial - no_fill - no ad to serve");
    run_of(w).ad_tempo = 90;
    // Without a load every request tries again and fails; nothing reloads.
    for (int i = 0; i < 2; ++i) {
        // Armed again in each pass, since it covers one show only.
        net.fail_next_show(eng::ad_show_error::not_ready, "the unit is not loaded");
        std::size_t m = mark();
        ads::Instance(w)->ShowAd();
        frames(1);
        EXPECT_EQ(lines_since(m), (std::vector<std::string>{
                                      "Showing Ad: Android_Interstitial",
                                      "Error showing Ad Unit Android_Interstitial: not_ready - the unit is not loaded",
                                  }));
        // A refused show must not leave the game frozen: no completion will follow that could
        // restore the scale.
        EXPECT_EQ(w.time.time_scale, 1);
        // The timer is not reset by a failure, so the next request passes the threshold at once.
        EXPECT_GE(run_of(w).ad_tempo, 90);
    }
    // Still only the load from creation. The rewarded videos differ here: a refused show makes
    // them load again.
    EXPECT_EQ(count_calls("load Android_Interstitial"), 1);
}

TEST_F(ad_fixture, initialisation_answers_to_the_manager_write_the_splash_lines) {
    ads& a = make_manager();
    std::size_t m = mark();
    // The callbacks are called directly, as the manager is not seen to start an initialisation
    // itself. The mark is taken after creation so that its loading line is left out.
    a.on_init_complete();
    a.on_init_failed(eng::ad_init_error::internal_error, "boom");
    EXPECT_EQ(lines_since(m), (std::vector<std::string>{
                                  "House Ads initialization complete.",
                                  "House Ads initialization failed: internal_error - boom",
                              }));
}

TEST_F(ad_fixture, without_an_ad_network_the_calls_are_logged_and_skipped) {
    // Must come before make_manager, because the load is requested during creation. Both skip
    // messages appear without a frame, so they are written by the calls themselves.
    w.svc = nullptr;
    make_manager();
    run_of(w).ad_tempo = 90;
    ads::Instance(w)->ShowAd();
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "Loading Ad: Android_Interstitial",
                           "ads: no ad network; load of \"Android_Interstitial\" skipped",
                           "Showing Ad: Android_Interstitial",
                           "ads: no ad network; show of \"Android_Interstitial\" skipped",
                       }));
}

// ---- rewarded videos --------------------------------------------------------------

struct reward_owner final : eng::behaviour_of<reward_owner>, rewarded_owner {
    rewarded_video video;
    int rewards = 0;
    // Optional second counter held by the test. Once the owner is destroyed its own rewards field
    // can no longer be read, so this one shows whether a late payment happened.
    int* paid = nullptr;  // outlives the owner
    std::vector<std::string> loaded;
    // The video is bound to its owner here, not at creation, so fields set between add and the
    // first frame still take effect and a spawned copy passes its own address.
    void start() override { video.start(w(), *this); }
    // The view is copied into a string, so the record does not depend on how long the caller keeps
    // the unit's text.
    void rewarded_loaded(std::string_view unit) override { loaded.emplace_back(unit); }
    void rewarded_completed() override {
        ++rewards;
        if (paid) ++*paid;
    }
};

struct rewarded_fixture : ad_fixture {
    // Returns with the load requested but not yet answered. A test that needs the unit loaded runs
    // one more frame.
    reward_owner& make_owner(const char* name = "skin2") {
        reward_owner& o = w.create(name).add<reward_owner>();
        frames(1);  // starts, loads
        return o;
    }
};

TEST_F(rewarded_fixture, before_its_first_frame_the_owner_loads_its_android_unit) {
    reward_owner& o = w.create("skin2").add<reward_owner>();
    // Set after add but before the first frame, which is early enough: the owner reads it in
    // start.
    o.video._androidAdUnitId = "Android_Rewarded";
    frames(1);
    EXPECT_EQ(o.video._adUnitId, "Android_Rewarded");
    EXPECT_EQ(lines(), (std::vector<std::string>{"Loading Ad: Android_Rewarded"}));
    frames(1);
    EXPECT_EQ(lines().back(), "Ad Loaded: Android_Rewarded");
    EXPECT_EQ(o.loaded, (std::vector<std::string>{"Android_Rewarded"}));
}

TEST_F(rewarded_fixture, only_a_completed_show_pays_and_every_end_loads_again) {
    const struct { ad_completion end; int rewards; int new_loads; } cases[] = {
        {ad_completion::completed, 1, 1},
        {ad_completion::skipped, 0, 1},
        {ad_completion::unknown, 0, 1},
    };
    for (const auto& c : cases) {
        // A new owner per case starts with zero rewards, so the expected count is absolute, while
        // loads are compared with a baseline because the call list keeps growing.
        reward_owner& o = make_owner();
        frames(1);
        int loads = count_calls("load Android_Rewarded");
        net.end_next_show(c.end);
        std::size_t m = mark();
        o.video.ShowRewardedVideo();
        EXPECT_EQ(net.calls.back(), "show Android_Rewarded");
        EXPECT_EQ(lines_since(m), (std::vector<std::string>{"anuncio"}));
        // Enough frames for the show to start, end and deliver its completion to the owner.
        frames(3);
        EXPECT_EQ(o.rewards, c.rewards) << eng::name_of(c.end);
        EXPECT_EQ(count_calls("load Android_Rewarded"), loads + c.new_loads) << eng::name_of(c.end);
        // Unlike the interstitial, which sets the scale to 0 while it is on screen.
        EXPECT_EQ(w.time.time_scale, 1) << "a rewarded video leaves the time scale alone";
        // Destruction takes effect at the end of a frame, so the frame after it removes this owner
        // before the next case creates another "skin2".
        w.destroy(o.object());
        frames(1);
    }
}

TEST_F(rewarded_fixture, a_completion_for_another_unit_pays_nothing) {
    reward_owner& o = make_owner();
    frames(1);
    int loads = count_calls("load Android_Rewarded");
    // Delivered by hand to the listener. Even a completed show is ignored unless its unit equals
    // the owner's: neither the reward nor the reload may happen.
    o.video.on_show_complete("iOS_Rewarded", ad_completion::completed);
    o.video.on_show_complete("Android_Interstitial", ad_completion::completed);
    EXPECT_EQ(o.rewards, 0);
    EXPECT_EQ(count_calls("load Android_Rewarded"), loads);
}

TEST_F(rewarded_fixture, of_several_owners_of_one_unit_only_the_one_that_showed_is_paid) {
    std::vector<reward_owner*> owners;
    for (const char* n : {"skin2", "skin3", "skin4"}) owners.push_back(&w.create(n).add<reward_owner>());
    frames(2);
    // Three loads of one unit were requested, yet each owner hears one answer, its own. The two
    // frames cover start and answer.
    for (reward_owner* o : owners) EXPECT_EQ(o->loaded.size(), 1u);
    // The middle owner shows, so a completion wrongly sent to the first or the last one registered
    // would be noticed.
    owners[1]->video.ShowRewardedVideo();
    frames(3);
    EXPECT_EQ(owners[0]->rewards, 0);
    EXPECT_EQ(owners[1]->rewards, 1);
    EXPECT_EQ(owners[2]->rewards, 0);
}

TEST_F(rewarded_fixture, failures_write_the_owners_lines) {
    net.fail_next_load(eng::ad_load_error::not_initialized, "not started");
    reward_owner& o = make_owner();
    frames(1);
    // The colon follows the unit here, while the interstitial manager puts it before the unit. The
    // two texts are not interchangeable.
    EXPECT_EQ(lines().back(), "Error loading Ad Unit Android_Rewarded: not_initialized - not started");
    net.fail_next_show(eng::ad_show_error::not_ready, "nothing loaded");
    o.video.ShowRewardedVideo();
    frames(1);
    // Kept in one variable because lines() returns a new vector per call; iterators from two calls
    // would not form a range.
    const std::vector<std::string> all = lines();
    const std::vector<std::string> tail(all.end() - 2, all.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Error showing Ad Unit Android_Rewarded: not_ready - nothing loaded",
                                              "Loading Ad: Android_Rewarded"}))
        << "a refused show loads the unit again for the next press";
    EXPECT_EQ(o.rewards, 0);
}

TEST_F(rewarded_fixture, an_owner_destroyed_during_its_show_hears_nothing_more) {
    int paid = 0;
    reward_owner& o = make_owner();
    // The counter is a local of the test, so it can be read after the owner is gone; o itself must
    // not be touched once the next frame has ended.
    o.paid = &paid;
    o.video.ShowRewardedVideo();
    w.destroy(o.object());
    frames(1);  // the show starts; the owner goes at the end of the frame
    frames(2);  // the completion finds no listener (a call would be a use after free)
    EXPECT_EQ(paid, 0);
    EXPECT_EQ(w.find("skin2"), nullptr);
}

TEST_F(rewarded_fixture, a_spawned_copy_of_an_owner_is_bound_to_its_own_object) {
    eng::scene_object& t = w.create_template("skin");
    // Set on the template before spawning, so both copies carry the unit.
    t.add<reward_owner>().video._androidAdUnitId = "Android_Rewarded";
    eng::scene_object* a = w.spawn(t);
    eng::scene_object* b = w.spawn(t);
    frames(2);
    reward_owner* oa = a->get<reward_owner>();
    reward_owner* ob = b->get<reward_owner>();
    // Both copies share a unit and come from one template. If a copy kept a link to the template
    // or to its sibling, the reward would land on the wrong object.
    ob->video.ShowRewardedVideo();
    frames(3);
    EXPECT_EQ(oa->rewards, 0);
    EXPECT_EQ(ob->rewards, 1);
}

// ---- start-up initialisation ---------------------------------------------------------

TEST_F(ad_fixture, splash_picks_the_game_id_by_platform_and_initialises_unconditionally) {
    const struct { eng::platform_kind platform; const char* id; } cases[] = {
        {eng::platform_kind::ios, "ios-id"},
        {eng::platform_kind::android, "android-id"},
        {eng::platform_kind::desktop, "android-id"},
        {eng::platform_kind::web, "android-id"},
    };
    // Already up, yet each call below must still reach the network: this splash does not look at
    // the state first, unlike the splash logo client.
    net.initialized = true;
    for (const auto& c : cases) {
        svc.platform = c.platform;
        splash_ad_init init;
        std::string game_id = init.InitializeAds(w, "android-id", "ios-id", true);
        EXPECT_EQ(game_id, c.id);
        // Only iOS selects the second id; desktop and web fall back to the Android one. The final
        // argument true is recorded as "test", and false as "live".
        EXPECT_EQ(net.calls.back(), std::string("initialize ") + c.id + " test");
    }
    EXPECT_EQ(net.calls.size(), 4u);
}

TEST_F(ad_fixture, splash_logs_the_initialisation_outcome) {
    splash_ad_init init;
    // Applies to the next initialisation only, so the second attempt with the same object
    // succeeds. An earlier failure must not block it.
    net.fail_next_init(eng::ad_init_error::invalid_game_id, "no such game");
    init.InitializeAds(w, "", "ios-id", false);
    frames(1);
    EXPECT_EQ(lines().back(), "House Ads initialization failed: invalid_game_id - no such game");
    EXPECT_FALSE(net.initialized);
    init.InitializeAds(w, "android-id", "ios-id", false);
    frames(1);
    EXPECT_EQ(lines().back(), "House Ads initialization complete.");
    EXPECT_TRUE(net.initialized);
    EXPECT_EQ(net.calls.size(), 2u) << "splash loads nothing";
}

TEST_F(ad_fixture, splash_logo_initialises_only_when_supported_and_not_yet_initialised) {
    // The network is called for one combination only: supported and not yet initialised. The other
    // three rows must leave the call list empty.
    const struct { bool initialized, supported, calls; } cases[] = {
        {false, true, true}, {true, true, false}, {false, false, false}, {true, false, false},
    };
    for (const auto& c : cases) {
        net.calls.clear();
        // Set again for each row, because a successful initialisation in an earlier row changes
        // the flag.
        net.initialized = c.initialized;
        net.supported = c.supported;
        splash_logo_ad_client client;
        std::string game_id, unit;
        client.InitializeAds(w, game_id, unit, "android-id", "Android_Interstitial", false);
        // Both strings are outputs and are filled in even when the network is not called, so
        // callers can rely on them in all four cases.
        EXPECT_EQ(game_id, "android-id");
        EXPECT_EQ(unit, "Android_Interstitial");
        EXPECT_EQ(net.calls.size(), c.calls ? 1u : 0u) << c.initialized << c.supported;
        // Run while the client is still in scope, so that an answer to its initialisation finds it
        // alive.
        frames(1);
    }
}

TEST_F(ad_fixture, splash_logo_loads_its_interstitial_once_the_network_is_up) {
    splash_logo_ad_client client;
    std::string game_id, unit;
    client.InitializeAds(w, game_id, unit, "android-id", "Android_Interstitial", false);
    EXPECT_EQ(net.calls, (std::vector<std::string>{"initialize android-id live"}));
    std::size_t m = mark();
    frames(1);
    // The load is sent from the answer to the initialisation, within the same frame. Before that
    // frame only the initialise call had been recorded.
    EXPECT_EQ(lines_since(m), (std::vector<std::string>{
                                  "House Ads initialization complete.",
                                  "Loading Ad: Android_Interstitial",
                              }));
    EXPECT_EQ(net.calls.back(), "load Android_Interstitial");
    m = mark();
    frames(1);
    // The manager writes a line for a finished load; this client stays silent on success and
    // reports only failures.
    EXPECT_TRUE(lines_since(m).empty()) << "loaded: nothing";
    net.fail_next_load(eng::ad_load_error::no_fill, "empty");
    client.LoadAd(w, unit);
    frames(1);
    EXPECT_EQ(lines().back(), "Error loading Ad Unit: Android_Interstitial - no_fill - empty");
}

TEST_F(ad_fixture, the_intro_interstitial_gives_the_time_back_in_the_next_scene) {
    struct splash_logo_stub : eng::behaviour_of<splash_logo_stub> {
        splash_logo_ad_client client;
        std::string _adUnitId = "Android_Interstitial";
        void ir_menu() {
            // The show is requested first, then the scene change. Both take effect in the next
            // frame, with the scene changing at its end.
            client.ShowAd(w(), _adUnitId);
            w().load_scene("menu");
        }
    };
    w.register_scene("splash", [](eng::world& w) { w.create("logo").add<splash_logo_stub>(); });
    w.register_scene("menu", [](eng::world&) {});
    ASSERT_TRUE(w.load_scene_now("splash"));
    // Keeps the show on screen across the scene change; otherwise it could end before the client
    // is gone.
    net.hold_next_show();
    w.find("logo")->get<splash_logo_stub>()->ir_menu();
    EXPECT_EQ(lines().back(), "Showing Ad: Android_Interstitial");
    frames(1);  // the show starts; "menu" loads at the end of this frame
    frames(1);
    ASSERT_EQ(w.scene_name(), "menu");
    // The client that asked for the show was destroyed with its scene, so restoring the time scale
    // cannot depend on it. Without that, "menu" would stay frozen at scale 0.
    ASSERT_EQ(w.find("logo"), nullptr);
    EXPECT_EQ(w.time.time_scale, 0);
    // A skipped ending is enough to restore the scale; it does not take a completed one.
    net.finish_show(ad_completion::skipped);
    frames(1);
    EXPECT_EQ(w.time.time_scale, 1);
}

TEST_F(ad_fixture, the_intro_interstitials_failed_show_writes_the_managers_line) {
    splash_logo_ad_client client;
    net.fail_next_show(eng::ad_show_error::not_initialized, "not up");
    // The client was never initialised here. The request still goes to the network, and the
    // refusal is reported in the same wording as the manager's.
    client.ShowAd(w, "Android_Interstitial");
    frames(1);
    EXPECT_EQ(lines().back(), "Error showing Ad Unit Android_Interstitial: not_initialized - not up");
}

} // namespace
