// The ad networks: the house network the game ships with (answers on the
// frame loop, the overlay and its buttons, refusals) and the scripted one
// the game's tests use.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/run_state.hpp"
#include "game/services/ads.hpp"
#include "game/services/house_ad_network.hpp"
#include "platform/services/scripted_ad_network.hpp"
#include "platform/camera.hpp"
#include "platform/physics.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_image.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/ui/ui_system.hpp"
#include "platform/ui/ui_text.hpp"
#include "platform/world.hpp"
#include "test_driver.hpp"

namespace {

using eng::ad_completion;
using strings = std::vector<std::string>;

// A quarter second is exact in binary, so sums of frames hit the limits under test with no
// rounding: 2 frames are 0.5 s, 8 are 2 s, 20 are 5 s. Changing it shifts every frame count below.
constexpr float frame = 0.25f;

// Writes down every notification it hears.
struct recorder : eng::ad_init_listener, eng::ad_load_listener, eng::ad_show_listener {
    strings heard;
    void on_init_complete() override { heard.push_back("init complete"); }
    void on_init_failed(eng::ad_init_error e, std::string_view m) override {
        heard.push_back("init failed " + std::string(eng::name_of(e)) + " " + std::string(m));
    }
    // The unit arrives as a view, so it is copied into a string that stays valid after the call
    // returns.
    void on_ad_loaded(std::string_view u) override { heard.push_back("loaded " + std::string(u)); }
    void on_ad_load_failed(std::string_view u, eng::ad_load_error e, std::string_view m) override {
        heard.push_back("load failed " + std::string(u) + " " + std::string(eng::name_of(e)) + " " + std::string(m));
    }
    void on_show_failed(std::string_view u, eng::ad_show_error e, std::string_view m) override {
        heard.push_back("show failed " + std::string(u) + " " + std::string(eng::name_of(e)) + " " + std::string(m));
    }
    void on_show_start(std::string_view u) override { heard.push_back("start " + std::string(u)); }
    void on_show_click(std::string_view u) override { heard.push_back("click " + std::string(u)); }
    void on_show_complete(std::string_view u, ad_completion c) override {
        heard.push_back("complete " + std::string(u) + " " + std::string(eng::name_of(c)));
    }
    // Calling back() on an empty vector is undefined, so a recorder that has heard nothing answers
    // with an empty string and the comparison simply fails.
    std::string last() const { return heard.empty() ? "" : heard.back(); }
};

// Both waits are two frames long, which is why the helpers and tests run frames(2) after an
// initialize or a load. Fields not set here keep their defaults.
house_ad_network::timing quick() {
    house_ad_network::timing t;
    t.init_seconds = 0.5f;
    t.load_seconds = 0.5f;
    return t;
}

struct house_fixture : ::testing::Test, test::driver {
    // Bases are constructed before members, so the driver is handed w before its constructor has
    // run and can do no more than hold on to the reference at this point.
    house_fixture() : driver(w, frame) {}
    // Members are destroyed in reverse order: the recorder goes first, then the world, then the
    // services and the network. The world holds pointers to both of these, so they have to stay
    // declared above it.
    house_ad_network net{quick()};
    eng::services svc;
    eng::world w;
    recorder r;

    void SetUp() override {
        svc.ads = &net;
        w.svc = &svc;
        // This hook puts the network on the world's frame loop. Without it no time would pass for
        // the network, and no answer would ever be delivered.
        w.service_tick = [this](float dt) { net.tick(w, dt); };
    }

    // An ASSERT in a helper only leaves the helper, not the test that called it, so a failure here
    // is reported but the test body carries on. It also requires the helper to return void.
    void initialized(bool test_mode = false) {
        net.initialize("parsec-test", test_mode, &r);
        frames(2);
        ASSERT_TRUE(net.is_initialized());
    }
    // Needs an initialized network, since a load is otherwise refused. It checks the last entry
    // only, so earlier entries in the recorder don't matter.
    void loaded(const char* unit) {
        net.load(unit, &r);
        frames(2);
        ASSERT_EQ(r.last(), std::string("loaded ") + unit);
    }
    // A game button filling the screen below the overlay; its presses.
    struct counter : eng::behaviour_of<counter> {
        int n = 0;
        void hit() { ++n; }
    };
    // The returned reference points into the counter component, so it is good only while the world
    // keeps that object. Tests read it again after each tap instead of copying it.
    int& game_button() {
        eng::scene_object& ui = w.create("Canvas");
        ui.add<eng::canvas>();
        eng::scene_object& bt = w.create("pause", &ui);
        bt.add<eng::ui_rect>().stretch = true;
        bt.add<eng::ui_image>();
        counter& c = bt.add<counter>();
        bt.add<eng::button>().on_click.push_back(eng::make_action(c, [](counter& k) { k.hit(); }));
        return c.n;
    }
    // Loads, shows, and runs the one frame in which the show is answered. That frame does not
    // count as time on screen: a test that wants the ad up for 2 s runs 8 more frames after this.
    void showing(const char* unit) {
        loaded(unit);
        net.show(unit, &r);
        frames(1);
        ASSERT_EQ(r.last(), std::string("start ") + unit);
    }
};

// ---- answers on the frame loop --------------------------------------------------

TEST_F(house_fixture, initialisation_answers_a_little_later_on_the_frame_loop) {
    net.initialize("parsec-test", false, &r);
    // Nothing may be reported from inside initialize itself; a caller can rely on its call
    // returning before the listener hears anything.
    EXPECT_TRUE(r.heard.empty());
    // 0.25 s of the 0.5 s have passed, so there is still no answer and the network does not yet
    // count as initialized.
    frames(1);
    EXPECT_TRUE(r.heard.empty());
    EXPECT_FALSE(net.is_initialized());
    frames(1);
    EXPECT_EQ(r.heard, strings{"init complete"});
    EXPECT_TRUE(net.is_initialized());
}

TEST_F(house_fixture, initialisation_fails_for_an_empty_game_id_or_an_unsupported_device) {
    net.initialize("", false, &r);
    frames(2);
    EXPECT_EQ(r.last(), "init failed invalid_game_id The game id is empty");
    net.supported = false;
    // A failed attempt does not block another one: the same network is asked again and gives a
    // fresh answer, this time for the device.
    net.initialize("parsec-test", false, &r);
    frames(2);
    EXPECT_EQ(r.last(), "init failed unsupported_device Ads are not supported on this device");
    EXPECT_FALSE(net.is_initialized());
}

TEST_F(house_fixture, a_load_made_while_initialising_waits_for_the_outcome) {
    net.initialize("parsec-test", false, &r);
    net.load("Android_Rewarded", &r);
    // Initialising and loading take 0.5 s each, yet both answers are expected within 0.5 s. The
    // load's time therefore runs alongside the initialising rather than after it, and its answer
    // comes second.
    frames(2);
    EXPECT_EQ(r.heard, (strings{"init complete", "loaded Android_Rewarded"}));
}

TEST_F(house_fixture, refusals_name_their_kind_and_reason) {
    // Before any initialisation.
    net.load("Android_Interstitial", &r);
    // The load is called first but the show's refusal is heard first: a show is answered on the
    // next frame, while a load's refusal comes only after its wait.
    net.show("Android_Interstitial", &r);
    frames(2);
    EXPECT_EQ(r.heard, (strings{
                           "show failed Android_Interstitial not_initialized The ad network is not initialized",
                           "load failed Android_Interstitial not_initialized The ad network is not initialized",
                       }));
    initialized();
    // The third unit name is known but has no load behind it, so it has to give not_ready, where
    // the unknown name gives unknown_unit for loads and shows alike.
    const struct { const char* unit; bool load; const char* answer; } cases[] = {
        {"Banner", true, "load failed Banner unknown_unit No ad unit named \"Banner\""},
        {"Banner", false, "show failed Banner unknown_unit No ad unit named \"Banner\""},
        {"iOS_Rewarded", false, "show failed iOS_Rewarded not_ready Ad unit \"iOS_Rewarded\" is not loaded"},
    };
    for (const auto& c : cases) {
        if (c.load) net.load(c.unit, &r);
        else net.show(c.unit, &r);
        frames(2);
        EXPECT_EQ(r.last(), c.answer);
    }
}

TEST_F(house_fixture, a_show_uses_its_load_up) {
    initialized();
    showing("Android_Interstitial");
    // 8 frames are 2 s, the time an interstitial needs before its close button can be pressed.
    frames(8);
    press("ad_close");
    net.show("Android_Interstitial", &r);
    frames(1);
    EXPECT_EQ(r.last(), "show failed Android_Interstitial not_ready Ad unit \"Android_Interstitial\" is not loaded");
}

TEST_F(house_fixture, a_second_show_while_one_is_on_screen_is_refused) {
    initialized();
    // The rewarded unit is loaded first, so the refusal below can only be about the ad already on
    // screen and not about a missing load.
    loaded("Android_Rewarded");
    showing("Android_Interstitial");
    net.show("Android_Rewarded", &r);
    frames(1);
    EXPECT_EQ(r.last(), "show failed Android_Rewarded already_showing Another ad is on screen");
    EXPECT_TRUE(net.is_showing());
}

TEST_F(house_fixture, answers_for_a_listener_that_is_gone_are_dropped) {
    initialized();
    auto gone = std::make_unique<recorder>();
    net.load("Android_Rewarded", gone.get());
    // The listener dies while its load is still pending. The network has to notice this when the
    // answer falls due and skip the call, yet still mark the unit as loaded, which the show below
    // proves.
    gone.reset();
    frames(2);  // would be a use after free
    net.show("Android_Rewarded", &r);
    frames(1);
    EXPECT_EQ(r.last(), "start Android_Rewarded") << "the load itself went through";
}

// ---- the overlay ---------------------------------------------------------------

TEST_F(house_fixture, an_interstitials_close_button_appears_after_two_seconds) {
    initialized();
    showing("Android_Interstitial");
    EXPECT_TRUE(net.is_showing());
    ASSERT_NE(w.find("ad_overlay"), nullptr);
    EXPECT_NE(w.find("ad_body"), nullptr);
    // The countdown belongs to rewarded videos; an interstitial has none.
    EXPECT_EQ(w.find("ad_countdown"), nullptr);
    frames(7);  // 1.75 s on screen
    EXPECT_EQ(w.find("ad_close"), nullptr);
    // Pressing an object that isn't there only writes a log line, but it still spends a frame.
    // That frame takes the ad from 1.75 s to 2 s, so the button exists right after it.
    press("ad_close");
    EXPECT_TRUE(w.log.contains("input: no active object named \"ad_close\" to press"));
    EXPECT_TRUE(net.is_showing());
    ASSERT_NE(w.find("ad_close"), nullptr);  // 2 s
    press("ad_close");
    EXPECT_EQ(r.last(), "complete Android_Interstitial completed");
    EXPECT_FALSE(net.is_showing());
    EXPECT_EQ(w.find("ad_overlay"), nullptr);
    // The overlay can no longer be found by name straight after closing. One more frame is run
    // before counting the objects that remain.
    frames(1);
    int left = 0;
    // rfind with position 0 matches only at the start of the name, so this counts the objects
    // whose names begin with "ad_".
    w.for_each_object([&](eng::scene_object& o) { left += o.name.rfind("ad_", 0) == 0; });
    EXPECT_EQ(left, 0) << "the overlay is destroyed";
}

TEST_F(house_fixture, a_rewarded_video_closed_before_its_countdown_ends_is_skipped) {
    initialized();
    showing("Android_Rewarded");
    eng::scene_object* countdown = w.find("ad_countdown");
    ASSERT_NE(countdown, nullptr);
    EXPECT_EQ(countdown->get<eng::ui_text>()->text, "REWARD IN 5");
    frames(4);
    EXPECT_EQ(countdown->get<eng::ui_text>()->text, "REWARD IN 4");
    ASSERT_NE(w.find("ad_close"), nullptr) << "a rewarded video can be closed at once";
    // 4 + 14 frames are 4.5 s, which leaves 0.5 s. The countdown rounds up, so it reads 1 and not
    // 0, and closing now still counts as skipped.
    frames(14);  // 4.5 s
    EXPECT_EQ(countdown->get<eng::ui_text>()->text, "REWARD IN 1");
    press("ad_close");
    EXPECT_EQ(r.last(), "complete Android_Rewarded skipped");
}

TEST_F(house_fixture, the_back_key_closes_the_ad_once_its_close_button_shows) {
    initialized();
    showing("Android_Interstitial");
    // Key down and key up go out before the same frame, so the ad has to react to a short press
    // and not only to a key held across frames.
    auto back = [&] {
        send(eng::events::key_down(eng::key::escape));
        send(eng::events::key_up(eng::key::escape));
        frames(1);
    };
    back();  // 0.25 s: no close button yet, so the back key waits too
    EXPECT_TRUE(net.is_showing());
    // With the frame spent in the first back() this makes 8 frames, or 2 s, so the close button is
    // now there.
    frames(7);
    ASSERT_NE(w.find("ad_close"), nullptr);
    back();
    frames(1);
    EXPECT_EQ(r.last(), "complete Android_Interstitial completed");
    EXPECT_FALSE(net.is_showing());

    showing("Android_Rewarded");  // its close is there from the start: leaving early skips
    back();
    frames(1);
    EXPECT_EQ(r.last(), "complete Android_Rewarded skipped");
}

TEST_F(house_fixture, the_ads_texts_are_as_large_as_the_hud_score) {
    initialized();
    showing("Android_Rewarded");
    int texts = 0;
    w.for_each_object([&](const eng::scene_object& o) {
        if (const auto* t = o.get<eng::ui_text>()) {
            ++texts;
            EXPECT_GE(t->scale, 2) << o.name << " \"" << t->text << "\"";
        }
    });
    // Guards the loop above: with no texts found, its size check would pass without having checked
    // anything.
    EXPECT_GE(texts, 4);
}

TEST_F(house_fixture, a_rewarded_video_watched_to_the_end_is_completed) {
    initialized();
    showing("Android_Rewarded");
    // The reward is earned when the countdown runs out, not when the ad closes. The ad stays up
    // after that, and closing it then reports completed.
    frames(20);  // 5 s
    EXPECT_EQ(w.find("ad_countdown")->get<eng::ui_text>()->text, "REWARD EARNED");
    EXPECT_TRUE(net.is_showing()) << "waits for the player to close it";
    press("ad_close");
    EXPECT_EQ(r.last(), "complete Android_Rewarded completed");
}

TEST_F(house_fixture, the_overlay_takes_every_touch_while_it_shows) {
    int& game_presses = game_button();
    initialized();
    // Shows that this point reaches the game's button while no ad is up. Without this, the
    // unchanged count later on would prove nothing.
    tap({20, 340});
    EXPECT_EQ(game_presses, 1) << "the button works";

    showing("Android_Interstitial");
    // A point near the corner, away from the ad itself, must hit the blocker: it is what keeps
    // touches from reaching the game's canvas underneath.
    eng::scene_object* top = eng::ui_hit(w, {20, 20});
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->name, "ad_blocker");
    tap({20, 340});
    tap({320, 180});  // the ad itself: a click
    EXPECT_EQ(game_presses, 1);
    EXPECT_EQ(r.last(), "click Android_Interstitial");
    // Four frames are only 1 s. The two taps above spend frames as well, and together they must
    // reach the 2 s at which the close button appears.
    frames(4);
    tap({587, 22});  // the close button, top right
    EXPECT_EQ(r.last(), "complete Android_Interstitial completed");
    tap({20, 340});
    EXPECT_EQ(game_presses, 2);
}

// A tap that went down as the ad came up was meant for the screen before
// it: the ad ignores that finger until it lifts, and takes the next one.
TEST_F(house_fixture, an_ad_that_comes_up_under_a_finger_ignores_it_until_it_lifts) {
    int& game_presses = game_button();
    initialized();
    loaded("Android_Rewarded");
    // A rewarded video is used because its close button is there from the first frame, so a finger
    // at the second point would close the ad at once if it weren't ignored.
    for (eng::vec2 at : {eng::vec2{320, 180}, eng::vec2{587, 22}}) {  // the ad itself, then its close
        SCOPED_TRACE(at.x);
        net.show("Android_Rewarded", &r);
        send(eng::events::touch_down(at));  // in the frame the ad comes up
        frames(1);
        ASSERT_TRUE(net.is_showing());
        send(eng::events::touch_up(at));
        frames(1);
        EXPECT_EQ(r.last(), "start Android_Rewarded") << "no click, no close";
        EXPECT_EQ(game_presses, 0) << "nor the screen under it";
        tap(at);  // the next tap is the ad's
        if (at.x > 500) EXPECT_EQ(r.last(), "complete Android_Rewarded skipped");
        else EXPECT_EQ(r.last(), "click Android_Rewarded");
        // After the first point the ad was only clicked and is still up, so it is closed here;
        // after the second the tap has already closed it. Either way the unit must be loaded
        // again, as the show used up its load.
        if (net.is_showing()) tap({587, 22});
        frames(1);
        loaded("Android_Rewarded");
    }
    // A finger held on the screen as the ad comes up lifts onto the ad: nothing.
    send(eng::events::touch_down({40, 300}));
    frames(1);
    net.show("Android_Rewarded", &r);
    frames(1);
    send(eng::events::touch_up({40, 300}));
    frames(1);
    EXPECT_EQ(game_presses, 0);
    EXPECT_EQ(r.last(), "start Android_Rewarded");
}

TEST_F(house_fixture, the_game_gets_neither_drags_nor_keys_while_an_ad_shows) {
    // Counts what reaches the game: drags through the pointer callback, and one for each frame in
    // which escape reads as held.
    struct reader : eng::behaviour_of<reader> {
        int drags = 0, backs = 0;
        void on_pointer_drag() override { ++drags; }
        void update() override { backs += w().input.key_held(eng::key::escape); }
    };
    eng::scene_object& cam = w.create("Main Camera");
    cam.tag = "MainCamera";
    cam.add<eng::camera>();
    eng::scene_object& ship = w.create("Player");
    ship.add<eng::box_collider>().size = {20, 12};  // the whole field
    reader& rd = ship.add<reader>();
    initialized();
    // An interstitial has no close button for its first 2 s, so the escape key held below can't
    // close it during the three frames. A rewarded video would close and hand input back to the
    // game.
    showing("Android_Interstitial");
    send(eng::events::touch_down({20, 340}));
    send(eng::events::key_down(eng::key::escape));
    frames(3);
    EXPECT_EQ(rd.drags, 0);
    EXPECT_EQ(rd.backs, 0);
}

TEST_F(house_fixture, the_overlay_outlives_a_scene_change_while_it_shows) {
    w.register_scene("menu", [](eng::world& w) { w.create("menu_root"); });
    w.register_scene("fase1", [](eng::world& w) { w.create("Player"); });
    ASSERT_TRUE(w.load_scene_now("menu"));
    initialized();
    showing("Android_Rewarded");
    // The change takes effect during the next frame, unlike load_scene_now above. The old scene's
    // objects go, but the overlay must stay, and its close button must still report to the
    // listener.
    w.load_scene("fase1");
    frames(1);
    ASSERT_EQ(w.scene_name(), "fase1");
    EXPECT_EQ(w.find("menu_root"), nullptr);
    ASSERT_NE(w.find("ad_overlay"), nullptr);
    press("ad_close");
    EXPECT_EQ(r.last(), "complete Android_Rewarded skipped");
}

TEST_F(house_fixture, the_ad_shows_the_players_ship_and_a_test_caption) {
    eng::sprite_set ships;
    ships.name = "v2/naves";
    for (const char* n : {"nave0", "nave1", "nave2"}) {
        auto s = std::make_unique<eng::sprite>();
        s->name = n;
        s->width = 8;
        s->height = 6;
        // One entry per pixel: 8 x 6 = 48.
        s->pixels.resize(48);
        // The raw pointer is taken before the sprite is moved into the resources. Moving a
        // unique_ptr passes on ownership without moving the object, so the pointer in the set
        // stays valid.
        ships.sprites.push_back(s.get());
        w.res.add_sprite(std::move(s));
    }
    w.res.add_sprite_set(ships);
    // The stored skin counts from zero, so 2 picks the third sprite, nave2.
    w.store.set_int("skin", 2);
    initialized(true);
    showing("Android_Interstitial");
    eng::scene_object* ship = w.find("ad_ship");
    ASSERT_NE(ship, nullptr);
    EXPECT_EQ(ship->get<eng::ui_image>()->image->name, "nave2");
    EXPECT_NE(w.find("ad_test"), nullptr);
    EXPECT_EQ(w.find("ad_title")->get<eng::ui_text>()->text, "PARSEC PATROL");
    EXPECT_EQ(w.find("ad_tagline")->get<eng::ui_text>()->text, "EIGHT LEVELS. EIGHT BOSSES.\nTHREE SHIPS.")
        << "as many ships as the game has looks";
    // Canvases with a higher order are drawn on top, so game canvases up to 1000 stay below the
    // ad.
    EXPECT_GT(w.find("ad_overlay")->get<eng::canvas>()->sorting_order, 1000);
}

TEST_F(house_fixture, without_ship_pictures_or_test_mode_the_ad_has_neither) {
    initialized(false);
    showing("Android_Interstitial");
    EXPECT_EQ(w.find("ad_ship"), nullptr);
    EXPECT_EQ(w.find("ad_test"), nullptr);
}

TEST_F(house_fixture, the_interstitial_manager_closed_by_a_scripted_press) {
    initialized();
    w.create("ads").add<ads>();
    // The manager asks for its ad by itself once added; two frames cover the 0.5 s load, after
    // which it logs that the ad is there.
    frames(2);
    EXPECT_EQ(w.log.lines().back(), "anunciocarregado");
    // Starts at a value other than 0, so that the 0 expected after the ad closes shows a real
    // reset.
    run_of(w).ad_tempo = 90;
    ads::Instance(w)->ShowAd();
    frames(1);
    EXPECT_TRUE(net.is_showing());
    EXPECT_EQ(w.time.time_scale, 0);
    // 8 frames of 0.25 s make the 2 s before the close button appears. If the network were given
    // scaled time, the paused game would stop the ad too, and it could never be closed.
    for (int i = 0; i < 8; ++i) w.run_frame(frame);  // scale 0: the ad counts unscaled time
    press("ad_close");
    EXPECT_EQ(run_of(w).ad_tempo, 0);
    EXPECT_EQ(w.time.time_scale, 1);
    // A show uses up its load, so the manager has to request the next ad as soon as this one
    // closes.
    EXPECT_EQ(w.log.lines().back(), "Loading Ad: Android_Interstitial");
}

// ---- listeners ------------------------------------------------------------------

TEST(ad_listener, a_copy_has_a_life_of_its_own) {
    auto original = std::make_unique<recorder>();
    eng::listener_ref<eng::ad_load_listener> to_original(original.get());
    // The copy takes the original's notes but must not share whatever tells a listener_ref that
    // its listener is alive; otherwise destroying the original would also clear the reference to
    // the copy.
    recorder copy = *original;
    eng::listener_ref<eng::ad_load_listener> to_copy(&copy);
    original.reset();
    EXPECT_EQ(to_original.get(), nullptr);
    EXPECT_EQ(to_copy.get(), &copy);
    EXPECT_EQ(eng::listener_ref<eng::ad_load_listener>(nullptr).get(), nullptr);
}

TEST(ad_listener, a_pinned_listener_lives_until_its_answer_is_delivered) {
    struct pinned final : recorder, std::enable_shared_from_this<pinned> {
        // Handing out a shared pointer to itself lets the network keep the listener alive while an
        // answer is pending. It works only for objects owned by a shared_ptr, hence the
        // make_shared below.
        std::shared_ptr<const void> pin() const override { return shared_from_this(); }
    };
    eng::scripted_ad_network net;
    eng::world w;
    std::weak_ptr<pinned> watch;
    {
        auto p = std::make_shared<pinned>();
        watch = p;
        net.load("Android_Rewarded", p.get());
    }
    // The only shared_ptr in the test is gone, so the pending load alone keeps the listener alive.
    // Delivering the answer in the tick must release it again, or it would leak.
    ASSERT_FALSE(watch.expired());
    net.tick(w, frame);
    EXPECT_TRUE(watch.expired());
}

TEST(ad_names, every_kind_has_a_name) {
    EXPECT_EQ(eng::name_of(eng::ad_init_error::unsupported_device), "unsupported_device");
    EXPECT_EQ(eng::name_of(eng::ad_load_error::no_fill), "no_fill");
    EXPECT_EQ(eng::name_of(eng::ad_show_error::already_showing), "already_showing");
    EXPECT_EQ(eng::name_of(ad_completion::skipped), "skipped");
    // A value outside the enumerators gets a fallback name instead of reading past the known ones.
    EXPECT_EQ(eng::name_of(static_cast<eng::ad_load_error>(77)), "unknown_error");
}

// ---- the scripted network --------------------------------------------------------

TEST(scripted_ad_network, plays_its_script_in_call_order_and_records_the_calls) {
    eng::scripted_ad_network net;
    eng::world w;
    recorder r;
    net.fail_next_init(eng::ad_init_error::internal_error, "down");
    net.fail_next_load(eng::ad_load_error::no_fill, "empty");
    // The 1 asks for one click during the show. Shows take their scripted outcomes in the order
    // these were queued, whether an end or a failure; once the script runs out, a show ends as
    // completed.
    net.end_next_show(ad_completion::skipped, 1);
    net.fail_next_show(eng::ad_show_error::not_ready, "later");
    net.initialize("g", true, &r);
    net.initialize("g", false, &r);
    net.load("A", &r);
    net.load("A", &r);
    net.show("A", &r);
    net.show("A", &r);
    net.show("A", &r);
    EXPECT_TRUE(r.heard.empty()) << "nothing answers at once";
    // The first tick answers all seven calls: one failed and one good initialize, one failed and
    // one good load, then three shows. The endings of the two shows that started wait for the
    // second tick.
    net.tick(w, frame);
    EXPECT_TRUE(net.is_showing());
    EXPECT_EQ(r.heard, (strings{"init failed internal_error down", "init complete", "load failed A no_fill empty",
                                "loaded A", "start A", "click A", "show failed A not_ready later", "start A"}));
    net.tick(w, frame);
    EXPECT_EQ(r.heard.back(), "complete A completed");
    EXPECT_EQ(r.heard[r.heard.size() - 2], "complete A skipped");
    EXPECT_TRUE(net.is_initialized());
    // Calls are recorded whether they succeed or fail, with the test mode spelled out as test or
    // live.
    EXPECT_EQ(net.calls, (strings{"initialize g test", "initialize g live", "load A", "load A", "show A", "show A",
                                  "show A"}));
}

TEST(scripted_ad_network, a_held_show_stays_on_screen_until_finished) {
    eng::scripted_ad_network net;
    eng::world w;
    recorder r;
    net.hold_next_show();
    // The scripted network asks for neither an initialize nor a load before a show, so tests can
    // go straight to the part they need.
    net.show("A", &r);
    for (int i = 0; i < 5; ++i) net.tick(w, frame);
    EXPECT_TRUE(net.is_showing());
    EXPECT_EQ(r.last(), "start A");
    // finish_show only schedules the ending; the listener hears it on the next tick, like every
    // other answer here.
    net.finish_show(ad_completion::unknown);
    EXPECT_EQ(r.last(), "start A");
    net.tick(w, frame);
    EXPECT_FALSE(net.is_showing());
    EXPECT_EQ(r.last(), "complete A unknown");
}

} // namespace
