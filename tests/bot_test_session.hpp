#pragma once
// The whole game as a player gets it (a session with its local services,
// art and sound), for the autopilot and the run counters: frames at a fixed
// step, with the autopilot playing or not, and the counters looking at
// every frame before it ends.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/game_session.hpp"
#include "game/bot/autopilot.hpp"
#include "game/bot/run_counters.hpp"
#include "game/core/run_state.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/ship/personagem.hpp"
#include "platform/input_events.hpp"

namespace bot_test {

constexpr float dt = 1.0f / 60;

class session_world : public ::testing::Test {
protected:
    std::unique_ptr<eng::game_session> session;
    eng::world* w = nullptr;
    run_counters counters;

    void SetUp() override {
        std::string error;
        session = eng::game_session::open({}, &error);
        ASSERT_TRUE(session) << error;
        w = &session->w;
        w->log.set_sink([](std::string_view) {});
        w->render_hook = [this] { counters.observe(*w); };
    }
    void TearDown() override {
        session.reset();
    }

    void load(const char* scene) { ASSERT_TRUE(w->load_scene_now(scene)); }

    // Frames without the autopilot.
    void frames(int n, float step = dt) {
        for (int i = 0; i < n; ++i) w->run_frame(step);
    }
    void seconds(double s, float step = dt) { frames(static_cast<int>(s / step + 0.5), step); }

    // Frames with the autopilot playing, until `done` holds or `limit`
    // seconds of frames have run; true when `done` held.
    bool play_until(autopilot& bot, const std::function<bool()>& done, double limit, float step = dt) {
        const long n = static_cast<long>(limit / step);
        for (long i = 0; i < n; ++i) {
            if (done()) return true;
            bot.play(*w);
            w->run_frame(step);
        }
        return done();
    }

    void play(autopilot& bot, double limit, float step = dt) {
        play_until(bot, [] { return false; }, limit, step);
    }

    eng::scene_object& ship() { return *w->find("Player"); }
    void press(const char* name) {
        w->push_event(eng::events::press(name));
    }
};

} // namespace bot_test
