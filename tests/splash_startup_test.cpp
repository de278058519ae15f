// Start-up in small worlds: the services sequence of both splash
// behaviours against scripted game services and a scripted ad network, the
// plain splash's 3-second wait, the logo splash's sounds and its end, and
// the local game-services client.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frontend/splash.hpp"
#include "game/frontend/splash_logo.hpp"
#include "game/game.hpp"
#include "game/services/ad_init.hpp"
#include "game/services/local_game_services.hpp"
#include "platform/audio/synth.hpp"
#include "platform/services/scripted_ad_network.hpp"
#include "platform/services/scripted_game_services.hpp"
#include "platform/world.hpp"
#include "test_driver.hpp"

namespace {

// Drives the two start-up behaviours, splash and splash_logo, in a world whose game services and
// ad network are scripted fakes that record the calls they get. The sequence under test is a
// chain: game services initialise, then sign in, then the ad network initialises, each step begun
// by the answer to the one before. Answers arrive as frames run, so the tests advance a few frames
// and compare the recorded calls. Later tests cover the way each splash reaches the menu, and the
// last two use the local game-services client with the world's store.
constexpr float dt = 1.0f / 64;  // exact in binary: 192 frames are 3 s

enum class kind { plain, logo };

struct startup_world : ::testing::Test, test::driver {
    startup_world() : driver(w, dt) {}
    eng::scripted_ad_network net;  // declared first: outlive the world
    eng::scripted_game_services games;
    eng::services svc;
    eng::world w;

    void SetUp() override {
        svc.ads = &net;
        svc.games = &games;
        w.svc = &svc;
        // Feeds both fakes from the world's own frame loop, so frames(1) is what moves a pending
        // answer forward.
        w.service_tick = [this](float step) {
            games.tick(w, step);
            net.tick(w, step);
        };
        // The logo splash picks its sounds by these names; silent clips are enough to see which
        // one it plays.
        for (const char* c : {"splash1", "splash2", "splash3", "splash4", "intrologo"})
            w.res.add_clip(std::make_unique<eng::audio_clip>(eng::silent_clip(c)));
        // Bare scenes under the expected names, so a test can watch the scene change without
        // building the real menu.
        w.register_scene("menu", [](eng::world& sw) { sw.create("menu_marker"); });
        w.register_scene("outra", [](eng::world& sw) { sw.create("outra_marker"); });
    }
    // A start-up scene with one behaviour of the kind, as a scene builds it.
    eng::scene_object& open(kind k) {
        // Registers the scene anew on each call, so that inicio builds the kind asked for last. k
        // is captured by value because the builder is kept by the world.
        w.register_scene("inicio", [k](eng::world& sw) {
            eng::scene_object& o = sw.create("splash");
            if (k == kind::plain) {
                o.add<splash>();
            } else {
                // The behaviour plays through a reference to this source, which sits on the same
                // object.
                auto& a = o.add<eng::audio_source>();
                o.add<splash_logo>().fala1 = a.self_ref<eng::audio_source>();
            }
        });
        // Loads at once instead of on a later frame, so the behaviour exists, and has already
        // asked for initialisation, when the object is returned.
        w.load_scene_now("inicio");
        return *w.find("splash");
    }
    bool logged(std::string_view text) const { return w.log.contains(text); }
};

// ---- the services sequence --------------------------------------------------

TEST_F(startup_world, the_steps_run_in_order_each_after_the_last_has_answered) {
    for (kind k : {kind::plain, kind::logo}) {
        SCOPED_TRACE(k == kind::plain ? "splash" : "splash_logo");
        // Assigning fresh fakes in place empties their recorded calls while the pointers held in
        // svc stay good.
        games = eng::scripted_game_services{};
        net = eng::scripted_ad_network{};
        open(k);
        EXPECT_EQ(games.calls, (std::vector<std::string>{"initialize"})) << "started when created";
        // The first frame brings the answer to initialize, and that answer is what asks for the
        // sign-in.
        frames(1);
        EXPECT_EQ(games.calls, (std::vector<std::string>{"initialize", "sign_in"}));
        EXPECT_TRUE(net.calls.empty()) << "the network waits for the sign-in";
        frames(1);
        EXPECT_TRUE(games.is_signed_in());
        ASSERT_FALSE(net.calls.empty());
        // The two behaviours differ in the last word: splash asks for test mode, splash_logo for
        // live.
        EXPECT_EQ(net.calls[0], k == kind::plain ? "initialize parsecpatrol-android test"
                                                 : "initialize parsecpatrol-android live");
        // The third frame brings the network's own answer, which writes the log line and, for
        // splash_logo, starts the load.
        frames(1);
        EXPECT_TRUE(logged(ads_initialized_line));
        if (k == kind::logo) {
            ASSERT_EQ(net.calls.size(), 2u);
            EXPECT_EQ(net.calls[1], "load Android_Interstitial") << "the intro unit loads once the network is up";
        } else {
            EXPECT_EQ(net.calls.size(), 1u) << "splash loads and shows nothing";
        }
    }
}

TEST_F(startup_world, a_failed_step_stops_the_sequence_for_the_run_and_the_splash_still_ends) {
    const struct {
        bool init_fails;
        // The calls expected in the whole run, ending with the one that fails.
        std::vector<std::string> calls;
        const char* line;
    } cases[] = {
        {true, {"initialize"}, "unhandled error: game services initialisation failed: offline"},
        {false, {"initialize", "sign_in"}, "unhandled error: anonymous sign-in failed: offline"},
    };
    for (kind k : {kind::plain, kind::logo}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(k == kind::plain ? "splash, " : "splash_logo, ") + c.calls.back());
            games = eng::scripted_game_services{};
            net = eng::scripted_ad_network{};
            w.log.clear();
            if (c.init_fails) games.fail_next_init("offline");
            else games.fail_next_sign_in("offline");
            open(k);
            // 512 frames are 8 s, well past the 3 s wait of the plain splash, so a retry would
            // have had time to appear.
            frames(64 * 8);
            EXPECT_EQ(games.calls, c.calls) << "nothing is retried";
            EXPECT_FALSE(games.is_signed_in());
            EXPECT_TRUE(net.calls.empty()) << "the ad network is never initialised in this run";
            EXPECT_FALSE(net.is_initialized());
            EXPECT_TRUE(logged(c.line));
            // The way splash_logo reaches the menu, ir_menu, has a test of its own.
            if (k == kind::plain) {
                EXPECT_EQ(w.scene_name(), "menu");
            }
        }
    }
}

TEST_F(startup_world, the_sequence_finishes_after_the_splash_scene_is_gone) {
    for (kind k : {kind::plain, kind::logo}) {
        SCOPED_TRACE(k == kind::plain ? "splash" : "splash_logo");
        games = eng::scripted_game_services{};
        net = eng::scripted_ad_network{};
        w.log.clear();
        // Holds back the answers, so that the scene is left while initialisation is still pending.
        games.hold = true;
        open(k);
        frames(1);
        // Unlike load_scene_now, this takes effect as frames run, hence the two frames before the
        // check.
        w.load_scene("outra");
        frames(2);
        ASSERT_EQ(w.scene_name(), "outra");
        games.hold = false;
        frames(4);  // initialise, sign in, network answers
        EXPECT_TRUE(net.is_initialized());
        EXPECT_TRUE(logged(ads_initialized_line)) << "the answer still reaches its listener";
        if (k == kind::logo) {
            // The load request comes from the network's answer, so it too must work without the
            // splash object that began the sequence.
            EXPECT_EQ(net.calls.back(), "load Android_Interstitial");
        }
    }
}

TEST_F(startup_world, splash_picks_the_ios_game_id_on_ios_only) {
    const struct {
        eng::platform_kind platform;
        const char* id;
        const char* call;
    } cases[] = {
        {eng::platform_kind::ios, "parsecpatrol-ios", "initialize parsecpatrol-ios test"},
        {eng::platform_kind::android, "parsecpatrol-android", "initialize parsecpatrol-android test"},
        {eng::platform_kind::desktop, "parsecpatrol-android", "initialize parsecpatrol-android test"},
    };
    for (const auto& c : cases) {
        net = eng::scripted_ad_network{};
        // Set before the scene opens, so the behaviour sees the platform from its creation.
        svc.platform = c.platform;
        eng::scene_object& o = open(kind::plain);
        // Two frames cover the answers to initialize and sign_in; the second one triggers the
        // network call, so just one call is recorded.
        frames(2);
        ASSERT_EQ(net.calls.size(), 1u);
        EXPECT_EQ(net.calls[0], c.call);
        EXPECT_EQ(o.get<splash>()->_gameId, c.id);
    }
}

TEST_F(startup_world, splash_logo_initialises_only_a_supported_network_not_yet_initialised) {
    const struct {
        bool supported, initialized, calls_initialize;
    } cases[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    for (const auto& c : cases) {
        net = eng::scripted_ad_network{};
        net.supported = c.supported;
        net.initialized = c.initialized;
        eng::scene_object& o = open(kind::logo);
        frames(2);
        // rfind with position 0 matches only at the start of the string, so this asks whether the
        // first call was an initialize. Other calls do not count, nor does an empty list.
        EXPECT_EQ(!net.calls.empty() && net.calls[0].rfind("initialize", 0) == 0, c.calls_initialize)
            << c.supported << c.initialized;
        // The ids are filled in for all three cases, even where the network is never initialised.
        EXPECT_EQ(o.get<splash_logo>()->_adUnitId, "Android_Interstitial");
        EXPECT_EQ(o.get<splash_logo>()->_gameId, "parsecpatrol-android");
    }
}

// ---- splash -----------------------------------------------------------------

TEST_F(startup_world, splash_loads_menu_three_seconds_after_its_first_frame_whatever_the_services_do) {
    games.hold = true;  // the services never answer
    open(kind::plain);
    frames(1);
    EXPECT_EQ(w.time.target_frame_rate, 300);
    EXPECT_TRUE(w.time.never_sleep);
    // The wait is measured from the first frame, so 1 + 191 frames leave it one step short: 191/64
    // = 2.984 s. The next frame makes it 192/64 = 3 s, with no rounding to blur the edge.
    frames(191);  // 3 s after the first frame's clock
    EXPECT_EQ(w.scene_name(), "inicio");
    frames(1);
    EXPECT_EQ(w.scene_name(), "menu");
}

TEST_F(startup_world, splash_notes_focus_and_pause) {
    splash& s = *open(kind::plain).get<splash>();
    frames(1);
    // An event is only queued when pushed; the frame after it delivers it to the behaviour.
    auto send = [&](eng::input_event e) {
        w.push_event(std::move(e));
        frames(1);
    };
    // isPaused takes the focus value inverted and the pause value as it is.
    send(eng::events::focus(false));
    EXPECT_TRUE(s.isPaused);
    send(eng::events::focus(true));
    EXPECT_FALSE(s.isPaused);
    send(eng::events::pause(true));
    EXPECT_TRUE(s.isPaused);
    send(eng::events::pause(false));
    EXPECT_FALSE(s.isPaused);
}

// ---- splash_logo ------------------------------------------------------------

TEST_F(startup_world, each_splash_sound_plays_a_tenth_higher_whichever_method_plays_it) {
    splash_logo& s = *open(kind::logo).get<splash_logo>();
    frames(1);
    // The counter sets the pitch, 0.5 + 0.1 * contagem1: the first sound gets 0.6 at 1, the fifth
    // 1.0 at 5, and the counter ends at 6.
    EXPECT_EQ(s.contagem1, 1);
    EXPECT_EQ(w.store.get_int("anuncio"), 50);
    EXPECT_EQ(w.time.target_frame_rate, 300);
    EXPECT_TRUE(w.time.never_sleep);
    // The order differs from the one the real scene uses, which shows that the pitch follows the
    // count of sounds played and not the clip.
    const struct {
        void (splash_logo::*method)();
        const char* clip;
        float pitch;
    } steps[] = {
        {&splash_logo::somPiscada, "intrologo", 0.6f}, {&splash_logo::somCurto, "splash1", 0.7f},
        {&splash_logo::somletra3, "splash4", 0.8f},    {&splash_logo::somCurto2, "splash2", 0.9f},
        {&splash_logo::somletra1, "splash3", 1.0f},
    };
    eng::audio_source& fala = *s.fala1.get();
    for (const auto& st : steps) {
        (s.*st.method)();
        ASSERT_NE(fala.clip, nullptr);
        EXPECT_EQ(fala.clip->name, st.clip);
        EXPECT_FLOAT_EQ(fala.pitch, st.pitch) << st.clip;
        EXPECT_TRUE(fala.is_playing());
    }
    EXPECT_EQ(s.contagem1, 6);
}

TEST_F(startup_world, ir_menu_shows_the_intro_interstitial_only_from_the_second_run_on) {
    for (int anuncio_intro : {0, 1}) {
        SCOPED_TRACE(anuncio_intro);
        net = eng::scripted_ad_network{};
        w.log.clear();
        // 0 stands for a first run and 1 for a later one; it is stored before the scene opens.
        w.store.set_int("anuncio_intro", anuncio_intro);
        splash_logo& s = *open(kind::logo).get<splash_logo>();
        // Three frames carry the chain as far as the load request, so a show call can follow it.
        frames(3);  // services up, the intro unit loading
        s.ir_menu();
        bool shown = !net.calls.empty() && net.calls.back() == "show Android_Interstitial";
        EXPECT_EQ(shown, anuncio_intro == 1);
        EXPECT_EQ(logged("Showing Ad: Android_Interstitial"), anuncio_intro == 1);
        // ir_menu only requests the scene, which is in place after one more frame.
        frames(1);
        EXPECT_EQ(w.scene_name(), "menu") << "the menu loads at once either way";
    }
}

TEST_F(startup_world, the_splash_scene_plays_its_five_sounds_rising_and_ends_in_the_menu) {
    install_game(w, install_options{.load_assets = false});
    // Registered again after install_game, so that the name menu leads to the bare marker scene
    // here.
    w.register_scene("menu", [](eng::world& sw) { sw.create("menu_marker"); });
    w.load_scene_now("splash");
    splash_logo* s = w.find_component<splash_logo>();
    ASSERT_NE(s, nullptr);
    std::vector<std::pair<std::string, float>> heard;
    const eng::audio_clip* last = nullptr;
    float last_pitch = 0;
    for (int i = 0; i < 64 * 8 && w.scene_name() == "splash"; ++i) {
        frames(1);
        // s points into the splash scene, so it must not be touched once that scene has been
        // replaced.
        if (w.scene_name() != "splash") break;
        eng::audio_source* fala = s->fala1.get();
        // A change of clip or pitch marks a new sound. Comparing the pitch too tells apart two
        // plays of the same clip.
        if (fala && fala->clip && (fala->clip != last || fala->pitch != last_pitch)) {
            heard.emplace_back(fala->clip->name, fala->pitch);
            last = fala->clip;
            last_pitch = fala->pitch;
        }
    }
    EXPECT_EQ(w.scene_name(), "menu");
    ASSERT_EQ(heard.size(), 5u);
    const char* order[] = {"splash1", "splash2", "splash3", "splash4", "intrologo"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(heard[static_cast<std::size_t>(i)].first, order[i]);
        // Index 0 gives 0.6 and index 4 gives 1.0, the same rise as when the methods are called by
        // hand.
        EXPECT_NEAR(heard[static_cast<std::size_t>(i)].second, 0.6f + 0.1f * static_cast<float>(i), 1e-5f);
    }
}

// ---- the local game-services client ------------------------------------------

TEST_F(startup_world, the_local_client_keeps_one_player_id_across_runs) {
    std::string first;
    for (int run = 0; run < 2; ++run) {
        // A new client on each pass stands for a new run; what carries over is the world's store,
        // where the id is kept.
        local_game_services local;
        svc.games = &local;
        w.service_tick = [&](float step) { local.tick(w, step); };
        bool done = false;
        local.initialize([&](std::string_view e) {
            EXPECT_TRUE(e.empty());
            // Sign-in is asked for from inside the answer to initialize, as the splash sequence
            // does, so done turns true only after both answers.
            local.sign_in_anonymously([&](std::string_view e2) { done = e2.empty(); });
        });
        EXPECT_FALSE(local.is_signed_in()) << "answers come on the frame loop";
        frames(2);
        ASSERT_TRUE(done);
        EXPECT_TRUE(local.is_signed_in());
        EXPECT_TRUE(is_local_player_id(local.player_id())) << local.player_id();
        EXPECT_EQ(w.store.get_string("player_id"), local.player_id());
        if (run == 0) first = local.player_id();
        else EXPECT_EQ(local.player_id(), first) << "the same store, the same player";
        EXPECT_EQ(local.display_name().rfind("PILOT-", 0), 0u);
    }
    // The clients lived only inside the loop, so the service pointer and the tick that captured
    // them are taken out of the world's reach.
    svc.games = &games;
    w.service_tick = nullptr;
}

TEST_F(startup_world, the_local_client_replaces_a_damaged_id_and_keeps_a_set_name) {
    // Planted before sign-in, so the client finds a stored id that fails is_local_player_id and
    // has to make a new one.
    w.store.set_string("player_id", "not-an-id");
    local_game_services local;
    local.initialize(nullptr);
    local.sign_in_anonymously(nullptr);
    // Both requests were queued without waiting in between, and a single direct tick answers them.
    // It also hands the client the world whose store it uses.
    local.tick(w, dt);
    EXPECT_TRUE(is_local_player_id(local.player_id()));
    EXPECT_TRUE(logged("stored player id is damaged"));
    local.set_display_name("Ace");
    // The new name reaches the store with this tick; the second client then reads it from there.
    local.tick(w, dt);
    EXPECT_EQ(local.display_name(), "Ace");
    local_game_services again;
    again.initialize(nullptr);
    again.sign_in_anonymously(nullptr);
    again.tick(w, dt);
    EXPECT_EQ(again.display_name(), "Ace");
    // The replacement id was stored as well, so the second client signs in as the same player and
    // does not make another.
    EXPECT_EQ(again.player_id(), local.player_id());
}

} // namespace
