// Campaign after campaign in one world, as the attract mode plays them: the
// autopilot plays from the start-up screen through the menu into the levels
// and back to the menu, each campaign with its own seed, while a second
// finger taps the screen at random. Every time level 1 starts, the world
// must hold exactly what it held the first time (the pool's 380 objects and
// everything else), and no error may be logged. Under the sanitizers
// (-DPP_SANITIZE=ON) the same run shows memory errors, undefined behaviour
// and, at exit, leaks.
//
// PP_SOAK_CAMPAIGNS sets how many campaigns (2 by default, which CI runs);
// the README tells how to run the long soak.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "app/game_session.hpp"
#include "game/bot/autopilot.hpp"
#include "game/core/run_state.hpp"
#include "game/core/tiro_player_pool.hpp"
#include "platform/camera.hpp"
#include "platform/input_events.hpp"
#include "platform/random_source.hpp"

namespace {

constexpr float dt = 1.0f / 60;

int campaigns_wanted() {
    const char* v = std::getenv("PP_SOAK_CAMPAIGNS");
    int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 2;
}

std::size_t pool_size(const eng::world& w) {
    const tiro_player_pool* p = run_of(w).pool;
    if (!p) return 0;
    std::size_t n = p->tiros_pool.size() + p->tiros_inimigos_pool.size() + p->explosao_pool.size() +
                    p->pontos_pool.size() + p->hits_pool.size();
    for (auto* list : {&p->inimigos1_pool, &p->inimigos2_pool, &p->inimigos3_pool, &p->inimigos4_pool,
                       &p->inimigos5_pool, &p->inimigos6_pool, &p->inimigos7_pool, &p->inimigos8_pool,
                       &p->inimigos9_pool, &p->inimigos10_pool, &p->inimigos11_pool})
        n += list->size();
    return n;
}

// Objects of the level: all but a full-screen ad that may be showing as the
// level starts (it is kept across scene loads while it shows).
std::size_t level_objects(const eng::world& w) {
    std::size_t ad = 0;
    w.for_each_object([&](const eng::scene_object& o) {
        const eng::scene_object* root = &o;
        while (root->parent()) root = root->parent();
        if (root->name == "ad_overlay") ++ad;
    });
    return w.object_count() - ad;
}

// A second finger that now and then taps somewhere on the screen.
class stray_finger {
public:
    explicit stray_finger(std::uint64_t seed) : r_(seed) {}
    void tap(eng::world& w) {
        const double now = w.time.unscaled_time;
        if (down_ && now >= up_at_) {
            send(w, eng::input_event::kind::touch_up);
            down_ = false;
            next_ = now + r_.range_float(1, 6);
        } else if (!down_ && now >= next_) {
            at_ = {r_.range_float(0, eng::screen_width), r_.range_float(0, eng::screen_height)};
            send(w, eng::input_event::kind::touch_down);
            down_ = true;
            up_at_ = now + r_.range_float(0.03f, 0.5f);
        }
    }

private:
    void send(eng::world& w, eng::input_event::kind k) {
        w.push_event(eng::events::touch(k, at_, 1));
    }
    eng::random_source r_;
    eng::vec2 at_{};
    bool down_ = false;
    double next_ = 2, up_at_ = 0;
};

TEST(bot_soak, campaigns_back_to_back_leave_the_world_as_they_found_it) {
    std::string error;
    auto session = eng::game_session::open({}, &error);
    ASSERT_TRUE(session) << error;
    eng::world& w = session->w;
    std::set<std::string> errors;
    w.log.set_sink([&](std::string_view line) {
        std::string l(line);
        if (l.find("rror") != std::string::npos) errors.insert(l);
    });
    ASSERT_TRUE(w.load_scene_now("splash"));

    const int wanted = campaigns_wanted();
    autopilot demo(autopilot_options{.loop = true});
    stray_finger stray(99);
    int started = 0, ended = 0, won = 0;
    std::size_t objects_at_level_start = 0, routines_at_level_start = 0;
    std::string scene = w.scene_name();
    bool level_starting = false;
    const long frame_limit = static_cast<long>(wanted) * 3600 * 60;
    for (long f = 0; f < frame_limit && ended < wanted; ++f) {
        demo.play(w);
        stray.tap(w);
        w.run_frame(dt);
        if (level_starting) {
            // The first frame of level 1 has made the pool and started everything.
            level_starting = false;
            EXPECT_EQ(pool_size(w), 380u) << "campaign " << started;
            if (started == 1) {
                objects_at_level_start = level_objects(w);
                routines_at_level_start = w.routine_count();
            } else {
                EXPECT_EQ(level_objects(w), objects_at_level_start) << "campaign " << started;
                EXPECT_EQ(w.routine_count(), routines_at_level_start) << "campaign " << started;
            }
        }
        if (w.scene_name() == scene) continue;
        const std::string was = scene;
        scene = w.scene_name();
        if (scene == "menu") w.random.reseed(1000 + static_cast<std::uint64_t>(started));  // the next campaign's own draws
        if (scene == "fase1") {
            ++started;
            level_starting = true;
        }
        if (was == "fase1" && scene != "fase1") {
            ++ended;
            won += scene == "fimjogo" ? 1 : 0;
            std::printf("campaign %d: %s at %.0f s\n", ended, scene.c_str(), w.time.unscaled_time);
        }
    }
    EXPECT_EQ(ended, wanted) << "every campaign comes to an end";
    EXPECT_GE(won, 1) << "stray taps or not, the autopilot wins some";
    EXPECT_TRUE(errors.empty()) << *errors.begin();
    session.reset();
}

} // namespace
