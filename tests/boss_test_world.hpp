#pragma once
// A small world for boss fights: the main camera with its animator,
// "som_hit", "som_tiro_inimigo", "limite_direita" at the right edge, the
// "hit" material, a "hitv2" template whose copies can be counted, and the
// real boss templates. Frames are 0.02 s, one physics step each, so a
// collider moved onto a boss touches it in the very next frame.
#include <gtest/gtest.h>

#include <string>

#include "game/bosses/bosses.hpp"
#include "game/core/run_state.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/ship/personagem.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/camera.hpp"
#include "platform/physics.hpp"
#include "platform/services/services.hpp"
#include "platform/standard_clips.hpp"
#include "platform/world.hpp"
#include "scenes/boss_templates.hpp"
#include "test_driver.hpp"

namespace boss_test {

constexpr float dt = 0.02f;
constexpr float right_edge = 8.9f;

struct counting_vibration final : eng::vibration {
    int vibrations = 0, pops = 0;
    void vibrate() override { ++vibrations; }
    void init_pop() override {}
    void pop() override { ++pops; }
};

class boss_world : public ::testing::Test, public test::driver {
protected:
    boss_world() : driver(w, dt) {}
    eng::world w;
    eng::services svc;
    counting_vibration vib;

    void SetUp() override {
        svc.vibrate = &vib;
        w.svc = &svc;
        w.res.add_material("hit", eng::material::hit);
        w.res.add_template("hitv2", w.create_template("hitv2").handle());
        register_boss_templates(w);
        w.register_scene("luta", [](eng::world& sw) { build_small(sw); });
        w.load_scene_now("luta");
    }

    static void build_small(eng::world& w) {
        eng::scene_object& cam = w.create("Main Camera");
        cam.tag = "MainCamera";
        cam.add<eng::camera>();
        cam.add<eng::animator>().controller = eng::camera_controller();
        w.create("som_hit").add<eng::audio_source>();
        w.create("som_tiro_inimigo").add<eng::audio_source>();
        w.create("limite_direita").local_position = {right_edge, 0, 0};
    }

    // A copy of the boss's template where the director puts it, before its
    // first frame (so a test may still change its fields).
    boss_frame& spawn(boss_id id, eng::vec3 at = {12.5f, 0, 0}, float scale = 2) {
        std::string name(boss_row(id).name);
        eng::scene_object* o = w.spawn(w.res.template_at(name), at);
        EXPECT_NE(o, nullptr);
        o->local_scale = {scale, scale, 0};
        boss_obj = o->handle();
        return *o->get<boss_frame>();
    }
    boss_frame* boss() const {
        eng::scene_object* o = boss_obj.get();
        return o ? o->get<boss_frame>() : nullptr;
    }

    // Runs until the boss can be hurt; false if it never gets there.
    bool arrive(boss_frame& b, float limit = 20) {
        for (int i = 0; i < static_cast<int>(limit / dt) && !b.perder_vida; ++i) frames(1);
        return b.perder_vida;
    }

    // Moves a fresh collider with `tag` onto the boss for one frame.
    void touch(const char* tag) {
        eng::scene_object& o = w.create(std::string("toque_") + tag);
        o.tag = tag;
        o.local_position = boss_obj.get()->position();
        o.add<eng::box_collider>().size = {0.2f, 0.2f};
        frames(1);
        w.destroy(o);
    }

    // Live objects whose name is exactly `name`.
    int count_named(const std::string& name) const {
        int n = 0;
        w.for_each_object([&](const eng::scene_object& o) {
            if (o.name == name && o.active_in_hierarchy()) ++n;
        });
        return n;
    }

    eng::object_ref boss_obj;
};

} // namespace boss_test
