// While a full-screen ad is up, the game beneath takes no keys or text.
#include <gtest/gtest.h>

#include "platform/input_events.hpp"
#include "platform/services/scripted_ad_network.hpp"
#include "platform/services/services.hpp"
#include "platform/world.hpp"

namespace {

TEST(ad_input, keys_and_text_do_not_reach_the_game_under_an_ad) {
    eng::world w;
    eng::scripted_ad_network net;
    eng::services svc;
    svc.ads = &net;
    w.svc = &svc;
    w.service_tick = [&](float dt) { net.tick(w, dt); };
    net.initialized = true;
    // A scripted show otherwise ends on the tick after the one that starts it, so without the hold
    // the ad would be gone before the second frame below is over.
    net.hold_next_show();
    net.show("Android_Interstitial", nullptr);

    auto key = [&](eng::key k, bool down) { w.push_event(eng::events::key_event(k, down)); };
    // Left goes down before the ad starts, so the test also covers a key already held then, which
    // must read as released.
    key(eng::key::left, true);
    w.run_frame(1.0f / 60);  // the show starts on this tick
    w.run_frame(1.0f / 60);
    ASSERT_TRUE(net.is_showing());
    key(eng::key::escape, true);
    eng::input_event t;
    t.type = eng::input_event::kind::text;
    t.text = "abc";
    w.push_event(t);
    w.run_frame(1.0f / 60);
    EXPECT_FALSE(w.input.key_held(eng::key::escape));
    EXPECT_FALSE(w.input.key_pressed(eng::key::escape));
    EXPECT_FALSE(w.input.key_held(eng::key::left)) << "a key held before the ad is let go";
    EXPECT_EQ(w.input.typed, "");

    net.finish_show(eng::ad_completion::completed);
    // finish_show takes effect on the network's next tick; this frame lets the ad end before
    // escape goes down again.
    w.run_frame(1.0f / 60);
    key(eng::key::escape, true);
    w.run_frame(1.0f / 60);
    EXPECT_TRUE(w.input.key_pressed(eng::key::escape));
}

} // namespace
