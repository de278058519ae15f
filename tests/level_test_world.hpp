#pragma once
// A small world with what enemies and the level director look for: the
// main camera with its animator, "Canvas", "som_hit", "som_tiro_inimigo",
// the "hit" material, an "item" template that counts its copies, and the
// campaign's real enemy templates. No art is loaded (missing pictures are
// only logged), so the tests run fast.
#include <gtest/gtest.h>

#include <string>

#include "game/core/run_state.hpp"
#include "game/enemies/inimigo_frame.hpp"
#include "game/enemies/inimigos.hpp"
#include "game/level/respawinimigos.hpp"
#include "platform/animator.hpp"
#include "platform/audio_source.hpp"
#include "platform/camera.hpp"
#include "platform/standard_clips.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/world.hpp"
#include "scenes/enemy_templates.hpp"
#include "test_driver.hpp"

namespace level_test {

constexpr float dt = 1.0f / 60;

class level_world : public ::testing::Test, public test::driver {
protected:
    level_world() : driver(w, dt) {}
    eng::world w;
    enemy_templates t;
    eng::object_ref item_template;

    void SetUp() override {
        w.res.add_material("hit", eng::material::hit);
        eng::scene_object& item = w.create_template("item");
        item.tag = "item";
        item_template = item.handle();
        w.res.add_template("item", item_template);
        t = make_enemy_templates(w);
        // Enemies tell the campaign scene by its name, so the small world
        // carries it; "outra" is the same world under another name.
        w.register_scene("fase1", [](eng::world& sw) { build_small(sw); });
        w.register_scene("outra", [](eng::world& sw) { build_small(sw); });
        w.load_scene_now("fase1");
    }

    static void build_small(eng::world& w) {
        eng::scene_object& cam = w.create("Main Camera");
        cam.tag = "MainCamera";
        cam.add<eng::camera>();
        cam.add<eng::animator>().controller = eng::camera_controller();
        eng::scene_object& canvas = w.create("Canvas");
        canvas.add<eng::canvas>();
        w.create("som_hit").add<eng::audio_source>();
        w.create("som_tiro_inimigo").add<eng::audio_source>();
    }

    // A copy of a template at a place and scale, past its set-up.
    eng::scene_object& spawn(const eng::object_ref& templ, eng::vec3 at, float scale = 1) {
        eng::scene_object* o = w.spawn(templ, at);
        EXPECT_NE(o, nullptr);
        o->local_scale = {scale, scale, 0};
        frames(1);
        return *o;
    }

    // Live objects whose name is exactly `name`.
    int count_named(const std::string& name) const {
        int n = 0;
        w.for_each_object([&](const eng::scene_object& o) {
            if (o.name == name && o.active_in_hierarchy()) ++n;
        });
        return n;
    }

    // An object with a tag, to touch enemies and shots with.
    eng::scene_object& tagged(const char* tag) {
        eng::scene_object& o = w.create(std::string("toque_") + tag);
        o.tag = tag;
        return o;
    }
};

} // namespace level_test
