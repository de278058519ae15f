#pragma once
// The level scene "fase1" with its shared parts and the HUD but no director, so no
// waves come in: the ship, "botoes" with the score and special stock, the
// pause button and panel, the level-won panel and the sound controller.
// The art is loaded, the sounds are not (sources play silent nothing). The
// ad network is the scripted one; "menu" is a scene with one marker.
#include <gtest/gtest.h>

#include <string>

#include "game/core/game_statics.hpp"
#include "game/hud/botoes.hpp"
#include "game/level/respawinimigos.hpp"
#include "game/ship/personagem.hpp"
#include "platform/audio_source.hpp"
#include "platform/raster/pixel_art.hpp"
#include "platform/services/scripted_ad_network.hpp"
#include "platform/world.hpp"
#include "scenes/level_scene.hpp"

namespace hud_test {

// Exact in binary, so sums of frame times are exact.
constexpr float dt = 1.0f / 64;

inline int frames_for(float seconds) { return static_cast<int>(seconds / dt + 0.5f); }

inline void load_art(eng::world& w) {
    eng::art_library art = eng::load_all_art(w.log);
    for (auto& sp : art.sprites) w.res.add_sprite(std::move(sp));
    for (auto& set : art.sets) w.res.add_sprite_set(std::move(set));
}

class hud_world : public ::testing::Test {
protected:
    eng::scripted_ad_network net;  // declared first: outlives the world
    eng::services svc;
    eng::world w;
    level_scene s;

    void SetUp() override {
        reset_game_statics();
        load_art(w);
        svc.ads = &net;
        w.svc = &svc;
        w.service_tick = [this](float step) { net.tick(w, step); };
        w.register_scene("fase1", [this](eng::world& sw) {
            s = level_scene{};
            build_level_base(sw, s);
            add_level_hud(sw, s);
        });
        w.register_scene("menu", [](eng::world& sw) { sw.create("menu_marker"); });
        w.load_scene_now("fase1");
        frames(1);
    }
    void TearDown() override { reset_game_statics(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) w.run_frame(dt);
    }
    void seconds(float t) { frames(frames_for(t)); }

    // Presses a button by its object's name, as a script or a finger would.
    void press(const std::string& name) {
        eng::input_event e;
        e.type = eng::input_event::kind::press_button;
        e.text = name;
        w.push_event(e);
        frames(1);
    }

    eng::scene_object& named(const std::string& name) {
        eng::scene_object* o = w.find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    bool shown(const std::string& name) const { return w.find(name) != nullptr; }
    botoes& hud() { return *s.botoes.get()->get<botoes>(); }
    float volume_of(const char* name) { return named(name).get<eng::audio_source>()->volume; }
    std::string text_of(const eng::ref<eng::ui_text>& t) const { return t.get() ? t.get()->text : "<none>"; }
};

} // namespace hud_test
