#pragma once
// Starting the ad network at the end of the start-up services sequence, for
// the two splash behaviours. Each keeps its own fields (_androidGameId,
// _iOSGameId, _testMode, _gameId, and for splash_logo the unit fields) and
// holds one of these helpers as the listener it hands the network:
//
//   splash:       _gameId = ad_init.InitializeAds(w(), _androidGameId, _iOSGameId, _testMode);
//   splash_logo:  ad_client.InitializeAds(w(), _gameId, _adUnitId, _androidGameId,
//                                         _androidAdUnitId, _testMode);
//                 ... in ir_menu(): ad_client.ShowAd(w(), _adUnitId);
//
// The game ids and the test-mode flag are settings of the scene.
#include <memory>
#include <string>
#include <string_view>

#include "platform/services/ad_network.hpp"
#include "platform/world.hpp"

// The two lines every initialisation listener writes.
inline constexpr std::string_view ads_initialized_line = "House Ads initialization complete.";
inline constexpr std::string_view ads_init_failed_prefix = "House Ads initialization failed: ";
void log_ads_initialized(eng::debug_log& log);
void log_ads_init_failed(eng::debug_log& log, eng::ad_init_error error, std::string_view message);

// splash: initialises the network and logs the outcome; loads and shows nothing.
class splash_ad_init : public eng::ad_init_listener {
public:
    splash_ad_init() = default;
    splash_ad_init(const splash_ad_init& o) : eng::ad_init_listener(o) {}  // a copy is not started
    splash_ad_init& operator=(const splash_ad_init&) { return *this; }

    // The iOS game id on iOS devices, else the Android one; initialises
    // without asking first whether the network is initialised. Returns the
    // game id in use.
    std::string InitializeAds(eng::world& w, const std::string& _androidGameId, const std::string& _iOSGameId,
                              bool _testMode);

    void on_init_complete() override;
    void on_init_failed(eng::ad_init_error error, std::string_view message) override;

private:
    eng::world* w_ = nullptr;
};

// Hears the intro interstitial's show. The show covers the next scene, so
// this part outlives splash_logo (it pins itself while the network holds
// it) to put the game time scale back when the show ends.
class intro_show_listener final : public eng::ad_show_listener,
                                  public std::enable_shared_from_this<intro_show_listener> {
public:
    explicit intro_show_listener(eng::world& w) : w_(&w) {}
    std::shared_ptr<const void> pin() const override { return shared_from_this(); }

    void on_show_failed(std::string_view unit, eng::ad_show_error error, std::string_view message) override;
    void on_show_start(std::string_view unit) override;  // game time scale 0
    void on_show_click(std::string_view unit) override;
    void on_show_complete(std::string_view unit, eng::ad_completion state) override;  // time scale 1

private:
    eng::world* w_;
};

// splash_logo: initialises only where the network is supported and not yet
// initialised, then loads the intro interstitial; ShowAd() shows it.
class splash_logo_ad_client : public eng::ad_init_listener, public eng::ad_load_listener {
public:
    splash_logo_ad_client() = default;
    splash_logo_ad_client(const splash_logo_ad_client& o) : eng::ad_init_listener(o), eng::ad_load_listener(o) {}
    splash_logo_ad_client& operator=(const splash_logo_ad_client&) { return *this; }

    // Sets _gameId to the Android game id and _adUnitId to the Android unit.
    void InitializeAds(eng::world& w, std::string& _gameId, std::string& _adUnitId,
                       const std::string& _androidGameId, const std::string& _androidAdUnitId, bool _testMode);
    void LoadAd(eng::world& w, const std::string& unit);
    void ShowAd(eng::world& w, const std::string& unit);  // not paced
    // The unit it loads once the network is up; a replay gives a client
    // still waiting for the initialisation its world and unit again.
    const std::string& unit() const { return unit_; }
    void wait_for_init(eng::world& w, std::string unit) {
        w_ = &w;
        unit_ = std::move(unit);
    }

    void on_init_complete() override;  // logs, then loads the unit
    void on_init_failed(eng::ad_init_error error, std::string_view message) override;
    void on_ad_loaded(std::string_view unit) override;
    void on_ad_load_failed(std::string_view unit, eng::ad_load_error error, std::string_view message) override;

private:
    eng::world* w_ = nullptr;
    std::string unit_;  // the unit in use, loaded once the network is up
    std::shared_ptr<intro_show_listener> show_;
};
