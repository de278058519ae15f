#pragma once
// The plain splash: it starts the services sequence when created, keeps the
// screen awake at a 300 fps target, and loads "menu" 3 seconds after its
// first frame, whatever the services have answered by then.
#include <string>

#include "game/frontend/pinned_listener.hpp"
#include "game/frontend/startup_services.hpp"
#include "game/services/ad_init.hpp"
#include "platform/animator.hpp"
#include "platform/world.hpp"

class splash final : public eng::behaviour_of<splash> {
public:
    bool isPaused = false;  // code: focus lost or app paused; nothing reads it
    bool inter = false;     // not used
    std::string _androidGameId = "parsecpatrol-android";
    std::string _iOSGameId = "parsecpatrol-ios";
    bool _testMode = true;
    std::string _gameId;              // code: the game id in use
    eng::ref<eng::animator> splashanim;  // not used by code
    std::string cena;                 // not used by code

    void awake() override;
    void start() override;
    void on_focus(bool has_focus) override { isPaused = !has_focus; }
    void on_pause(bool paused) override { isPaused = paused; }
    void visit_refs(eng::ref_visitor& v) override { v(splashanim); }

    void carregarmenu();
    void InitializeAds();

private:
    eng::routine esperar();
    pinned_slot<splash_ad_init> ad_init_;
};
