#pragma once
// The splash of the logo animation. It starts the services sequence when
// created; the animation's events play the five splash sounds, each a tenth
// higher in pitch than the one before (0.6, 0.7, ...), and its last event
// calls ir_menu(): from the second run on that shows the intro interstitial,
// then "menu" is loaded.
#include <string>

#include "game/frontend/pinned_listener.hpp"
#include "game/frontend/startup_services.hpp"
#include "game/services/ad_init.hpp"
#include "platform/audio_source.hpp"
#include "platform/world.hpp"

class splash_logo final : public eng::behaviour_of<splash_logo> {
public:
    std::string _androidGameId = "parsecpatrol-android";
    std::string _iOSGameId = "parsecpatrol-ios";
    bool _testMode = false;
    std::string _androidAdUnitId = "Android_Interstitial";
    std::string _iOsAdUnitId = "iOS_Interstitial";  // kept, never used
    std::string _adUnitId;                          // code: unit in use
    std::string _gameId;                            // code: game id in use
    eng::ref<eng::audio_source> fala1;              // plays the splash sounds
    int contagem1 = 0;                              // code: pitch step of the next sound

    void awake() override;
    void start() override;
    void visit_refs(eng::ref_visitor& v) override { v(fala1); }

    // Bound to events of the logo animation.
    void somCurto();
    void somCurto2();
    void somletra1();
    void somletra3();
    void somPiscada();
    void ir_menu();

    void InitializeAds();
    void LoadAd();
    void ShowAd();

private:
    void tocar(const char* som);
    eng::routine esperar();
    pinned_slot<splash_logo_ad_client> ad_client_;
};
