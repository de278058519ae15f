#pragma once
// The menu scene in a small world: the game installed without its sounds
// (the art is loaded, it is quick; the clicks and the music are silent
// clips), scripted ad network, game services and review, a url opener that
// records, and a stand-in "fase1" that counts how often it is loaded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/resource_paths.hpp"
#include "game/core/run_state.hpp"
#include "game/frontend/controlefases.hpp"
#include "game/game.hpp"
#include "platform/camera.hpp"
#include "platform/services/scripted_ad_network.hpp"
#include "platform/services/scripted_game_services.hpp"
#include "platform/services/scripted_review.hpp"
#include "platform/ui/ui_rect.hpp"
#include "platform/world.hpp"
#include "test_driver.hpp"
#include "test_world.hpp"

namespace menu_test {

constexpr float dt = 1.0f / 64;  // exact in binary

struct recording_urls final : eng::url_opener {
    std::vector<std::string> opened;
    bool refuse = false;  // as a platform that opens no such address
    bool open(const char* address) override {
        opened.emplace_back(address);
        return !refuse;
    }
};

class menu_world : public ::testing::Test, public test::driver {
protected:
    menu_world() : driver(w, dt) {}

    eng::scripted_ad_network net;  // declared first: outlive the world
    eng::scripted_game_services games;
    eng::scripted_review review;
    recording_urls urls;
    eng::services svc;
    eng::world w;
    int fase1_loads = 0;

    void SetUp() override {
        install_game(w, install_options{.load_assets = false});
        test::prepare_world(w, {.art = true, .silent_clips = {paths::clique, "menu"}});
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
    }

    void open() {
        w.load_scene_now("menu");
        frames(1);
    }
    controlefases& level(int n) { return *named("fase" + std::to_string(n)).get<controlefases>(); }
    const eng::sprite* art(const char* name) const { return w.res.sprite_at(name); }
};

} // namespace menu_test
