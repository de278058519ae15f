#pragma once
// The interstitial manager. One lives for the whole run and is kept across
// scene loads; a copy created later destroys itself. It paces full-screen
// ads by `tempo` (the run state's ad_tempo), seconds of scaled play time since the last interstitial
// ended: 45 when the manager is created (so the first comes sooner), and a
// request shows the unit only once it has reached 90. The timer freezes
// while the game time scale is 0 (pause, or an interstitial on screen).
//
//   if (ads* a = ads::Instance(w)) a->ShowAd();   // before a scene change; the manager survives it
#include <string>
#include <string_view>

#include "platform/services/ad_network.hpp"
#include "platform/world.hpp"

class ads final : public eng::behaviour_of<ads>,
            public eng::ad_init_listener,
            public eng::ad_load_listener,
            public eng::ad_show_listener {
public:
    // The world's live manager; null when there is none.
    static ads* Instance(const eng::world& w);

    std::string _androidAdUnitId = "Android_Interstitial";  // the unit loaded and shown
    std::string _iOsAdUnitId = "iOS_Interstitial";          // kept, never used
    std::string _adUnitId;                                  // unit in use
    std::string _gameId;                                    // declared, never used

    ads() = default;
    ads(const ads&) = default;
    ads& operator=(const ads&) = default;

    void awake() override;
    void update() override;
    void on_destroy() override;

    void ShowAd();  // shows the unit if the timer allows; else does nothing
    void LoadAd();

    void on_init_complete() override;
    void on_init_failed(eng::ad_init_error error, std::string_view message) override;
    void on_ad_loaded(std::string_view unit) override;
    void on_ad_load_failed(std::string_view unit, eng::ad_load_error error, std::string_view message) override;
    void on_show_failed(std::string_view unit, eng::ad_show_error error, std::string_view message) override;
    void on_show_start(std::string_view unit) override;
    void on_show_click(std::string_view unit) override;
    void on_show_complete(std::string_view unit, eng::ad_completion state) override;
};

// Log lines shared by the interstitial holders (ads, splash_logo) and, for a
// failed show, the rewarded-video owners.
std::string interstitial_load_failed_line(std::string_view unit, eng::ad_load_error error,
                                          std::string_view message);
std::string show_failed_line(std::string_view unit, eng::ad_show_error error, std::string_view message);
// The world's ad network; null (with a log line naming the call) when there is none.
eng::ad_network* ad_network_for(eng::world& w, std::string_view call, std::string_view unit);
