#pragma once
// The level scene "fase1" with its shared parts and the HUD but no director, so no
// waves come in: the ship, "botoes" with the score and special stock, the
// pause button and panel, the level-won panel and the sound controller.
// The art is loaded, the sounds are not (sources play silent nothing). The
// ad network is the scripted one; "menu" is a scene with one marker.
#include <gtest/gtest.h>

#include <string>

#include "game/core/run_state.hpp"
#include "game/hud/botoes.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/ship/personagem.hpp"
#include "platform/audio_source.hpp"
#include "platform/services/scripted_ad_network.hpp"
#include "platform/world.hpp"
#include "scenes/level_scene.hpp"
#include "test_driver.hpp"
#include "test_world.hpp"

namespace hud_test {

// Exact in binary, so sums of frame times are exact.
constexpr float dt = 1.0f / 64;


class hud_world : public ::testing::Test, public test::driver {
protected:
    hud_world() : driver(w, dt) {}

    eng::scripted_ad_network net;  // declared first: outlives the world
    eng::services svc;
    eng::world w;
    level_scene s;

    void SetUp() override {
        test::prepare_world(w, {.art = true, .marker_scenes = {"menu"}});
        svc.ads = &net;
        w.svc = &svc;
        w.service_tick = [this](float step) { net.tick(w, step); };
        w.register_scene("fase1", [this](eng::world& sw) {
            s = level_scene{};
            build_level_base(sw, s);
            add_level_hud(sw, s);
        });
        w.load_scene_now("fase1");
        frames(1);
    }

    bool shown(const std::string& name) const { return w.find(name) != nullptr; }
    botoes& hud() { return *s.botoes.get()->get<botoes>(); }
    float volume_of(const char* name) { return named(name).get<eng::audio_source>()->volume; }
    std::string text_of(const eng::ref<eng::ui_text>& t) const { return t.get() ? t.get()->text : "<none>"; }
};

} // namespace hud_test
