#pragma once
// A level scene with only its shared parts (camera, limits, pool, sounds,
// canvas, ship): no director, so no waves come in. The art is loaded (it is
// quick); the sounds are not, so audio sources play silent nothing. The ad
// network is the scripted one, and "gameover" is a scene with one marker.
#include <gtest/gtest.h>

#include <string>

#include "game/core/run_state.hpp"
#include "game/core/tiro_player_pool.hpp"
#include "game/hud/botoes.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/ship/personagem.hpp"
#include "platform/camera.hpp"
#include "platform/physics.hpp"
#include "platform/services/scripted_ad_network.hpp"
#include "platform/world.hpp"
#include "scenes/level_scene.hpp"
#include "test_driver.hpp"
#include "test_world.hpp"

namespace ship_test {

// Exact in binary, so sums of frame times are exact: 7 frames pass 0.1 s.
constexpr float dt = 1.0f / 64;


class ship_world : public ::testing::Test, public test::driver {
protected:
    ship_world() : driver(w, dt) {}

    eng::scripted_ad_network net;  // declared first: outlives the world
    eng::services svc;
    eng::world w;
    level_scene s;
    personagem* nave = nullptr;

    void SetUp() override {
        test::prepare_world(w, {.art = true, .marker_scenes = {"gameover"}});
        svc.ads = &net;
        w.svc = &svc;
        w.service_tick = [this](float step) { net.tick(w, step); };
        w.register_scene("base", [this](eng::world& sw) {
            s = level_scene{};
            build_level_base(sw, s);
        });
        prepare();
        w.load_scene_now("base");
        nave = s.player.get()->get<personagem>();
        frames(1);  // starts: lives, the ad load, the limit lookup
    }
    void TearDown() override {
    }
    // Runs before the scene is built (settings a test wants at creation).
    virtual void prepare() {}


    eng::camera& cam() { return *w.main_camera(); }
    eng::scene_object& player() { return *s.player.get(); }
    eng::vec3 pos() { return player().position(); }

    // The first finger at a world point (down, or moved there).
    void touch(eng::vec3 at) { send(eng::events::touch_down(cam().world_to_screen(at))); }
    void release() { send(eng::events::touch_up()); }

    // Lets the 0.2 s limit lookup finish.
    void find_limits() { seconds(0.25f); }

    int active_shots() const {
        int n = 0;
        for (const eng::object_ref& r : run_of(w).pool->tiros_pool)
            if (r.get() && r.get()->active_self()) ++n;
        return n;
    }

    int count_named(const std::string& name) const {
        int n = 0;
        w.for_each_object([&](const eng::scene_object& o) {
            if (o.name == name && o.active_in_hierarchy()) ++n;
        });
        return n;
    }

    // An object with a tag and a small box, on a layer that touches the ship.
    eng::scene_object& hazard(const char* tag, eng::vec3 at, int layer) {
        eng::scene_object& o = w.create(std::string("perigo_") + tag);
        o.tag = tag;
        o.layer = layer;
        o.local_position = at;
        o.add<eng::box_collider>().size = {0.4f, 0.4f};
        return o;
    }

    bool sprite_shown() { return nave->sprite.get()->object().active_self(); }
    bool body_on() { return player().get<eng::capsule_collider>()->enabled(); }
};

} // namespace ship_test
