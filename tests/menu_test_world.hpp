#pragma once
// The menu scene in a small world: the game installed without its sounds
// (the art is loaded, it is quick; the clicks and the music are silent
// clips), scripted ad network, game services and review, a url opener that
// records, and a stand-in "fase1" that counts how often it is loaded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/frontend/controlefases.hpp"
#include "game/game.hpp"
#include "platform/audio/synth.hpp"
#include "platform/raster/pixel_art.hpp"
#include "platform/camera.hpp"
#include "platform/services/scripted_ad_network.hpp"
#include "platform/services/scripted_game_services.hpp"
#include "platform/services/scripted_review.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/world.hpp"

namespace menu_test {

constexpr float dt = 1.0f / 64;  // exact in binary

struct recording_urls final : eng::url_opener {
    std::vector<std::string> opened;
    void open(const char* address) override { opened.emplace_back(address); }
};

class menu_world : public ::testing::Test {
protected:
    eng::scripted_ad_network net;  // declared first: outlive the world
    eng::scripted_game_services games;
    eng::scripted_review review;
    recording_urls urls;
    eng::services svc;
    eng::world w;
    int fase1_loads = 0;

    void SetUp() override {
        install_game(w, install_options{.load_assets = false});
        eng::art_library art = eng::load_all_art(w.log);
        for (auto& sp : art.sprites) w.res.add_sprite(std::move(sp));
        for (auto& set : art.sets) w.res.add_sprite_set(std::move(set));
        for (const char* c : {"v2/clique", "menu"})
            w.res.add_clip(std::make_unique<eng::audio_clip>(eng::silent_clip(c)));
        reset();
        svc.ads = &net;
        svc.games = &games;
        svc.review = &review;
        svc.urls = &urls;
        w.svc = &svc;
        w.service_tick = [this](float step) {
            games.tick(w, step);
            review.tick(w, step);
            net.tick(w, step);
        };
        w.register_scene("fase1", [this](eng::world& sw) {
            ++fase1_loads;
            sw.create("fase1_marker");
        });
    }
    void TearDown() override { reset(); }
    void reset() {
        for (auto& r : w.static_resets) r();
    }

    void open() {
        w.load_scene_now("menu");
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) w.run_frame(dt);
    }
    void press(const std::string& name) {
        eng::input_event e;
        e.type = eng::input_event::kind::press_button;
        e.text = name;
        w.push_event(e);
        frames(1);
    }
    // A finger down and up on the centre of the named element.
    void tap(const std::string& name) {
        eng::scene_object* o = w.find(name);
        ASSERT_NE(o, nullptr) << name;
        eng::ui_box b = o->get<eng::ui_rect>()->box();
        eng::vec2 at{(b.min.x + b.max.x) * 0.5f, eng::screen_height - (b.min.y + b.max.y) * 0.5f};
        eng::input_event e;
        e.type = eng::input_event::kind::touch_down;
        e.position = at;
        w.push_event(e);
        frames(1);
        e.type = eng::input_event::kind::touch_up;
        w.push_event(e);
        frames(1);
    }
    eng::scene_object& named(const std::string& name) {
        eng::scene_object* o = w.find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    controlefases& level(int n) { return *named("fase" + std::to_string(n)).get<controlefases>(); }
    const eng::sprite* art(const char* name) const { return w.res.sprite_at(name); }
};

} // namespace menu_test
