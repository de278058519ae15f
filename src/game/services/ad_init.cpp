/*
 * Connects the two splash behaviours to the ad network through listener objects. Each entry point
 * stores the world first, because the callbacks have no other way to reach the log. For
 * splash_logo the chain is initialise, load on completion, then show on request, with the show
 * handed to a separate listener that can outlive the client. When there is no network, the call
 * ends after the log line from ad_network_for.
 */
#include "game/services/ad_init.hpp"

#include "game/services/ads.hpp"

void log_ads_initialized(eng::debug_log& log) { log.write(std::string(ads_initialized_line)); }

void log_ads_init_failed(eng::debug_log& log, eng::ad_init_error error, std::string_view message) {
    log.write(std::string(ads_init_failed_prefix) + std::string(eng::name_of(error)) + " - " + std::string(message));
}

// ---- splash -----------------------------------------------------------------

std::string splash_ad_init::InitializeAds(eng::world& w, const std::string& _androidGameId,
                                          const std::string& _iOSGameId, bool _testMode) {
    // Set before initialize is called, so a network that answers during the call already finds the
    // log.
    w_ = &w;
    // A world without services counts as not iOS and takes the Android id.
    bool ios = w.svc && w.svc->platform == eng::platform_kind::ios;
    std::string game_id = ios ? _iOSGameId : _androidGameId;
    if (eng::ad_network* net = ad_network_for(w, "initialize", game_id)) net->initialize(game_id, _testMode, this);
    return game_id;
}

void splash_ad_init::on_init_complete() {
    if (w_) log_ads_initialized(w_->log);
}

void splash_ad_init::on_init_failed(eng::ad_init_error error, std::string_view message) {
    if (w_) log_ads_init_failed(w_->log, error, message);
}

// ---- splash_logo ------------------------------------------------------------

void splash_logo_ad_client::InitializeAds(eng::world& w, std::string& _gameId, std::string& _adUnitId,
                                          const std::string& _androidGameId, const std::string& _androidAdUnitId,
                                          bool _testMode) {
    w_ = &w;
    _gameId = _androidGameId;
    _adUnitId = _androidAdUnitId;
    // Kept as a member because the load happens later, in on_init_complete, when the caller's
    // strings are out of reach.
    unit_ = _adUnitId;
    eng::ad_network* net = ad_network_for(w, "initialize", _gameId);
    // The client is registered as listener only when it starts the network itself; if the network
    // is already up, on_init_complete is not requested and no load follows from here.
    if (net && !net->is_initialized() && net->is_supported()) net->initialize(_gameId, _testMode, this);
}

void splash_logo_ad_client::LoadAd(eng::world& w, const std::string& unit) {
    w_ = &w;
    w.log.write("Loading Ad: " + unit);
    if (eng::ad_network* net = ad_network_for(w, "load", unit)) net->load(unit, this);
}

void splash_logo_ad_client::ShowAd(eng::world& w, const std::string& unit) {
    w_ = &w;
    w.log.write("Showing Ad: " + unit);
    eng::ad_network* net = ad_network_for(w, "show", unit);
    if (!net) return;
    // Created on the first show and reused after that. It has to be owned by a shared_ptr, since
    // its pin() calls shared_from_this(), which throws on an object without such an owner.
    if (!show_) show_ = std::make_shared<intro_show_listener>(w);
    net->show(unit, show_.get());
}

void splash_logo_ad_client::on_init_complete() {
    // A client that was never started, such as a fresh copy, has no world and ignores the
    // callback.
    if (!w_) return;
    log_ads_initialized(w_->log);
    LoadAd(*w_, unit_);
}

void splash_logo_ad_client::on_init_failed(eng::ad_init_error error, std::string_view message) {
    if (w_) log_ads_init_failed(w_->log, error, message);
}

void splash_logo_ad_client::on_ad_loaded(std::string_view) {}

void splash_logo_ad_client::on_ad_load_failed(std::string_view unit, eng::ad_load_error error,
                                              std::string_view message) {
    if (w_) w_->log.write(interstitial_load_failed_line(unit, error, message));
}

// ---- intro interstitial's show ----------------------------------------------

void intro_show_listener::on_show_failed(std::string_view unit, eng::ad_show_error error,
                                         std::string_view message) {
    w_->log.write(show_failed_line(unit, error, message));
}

// Stops scaled game time under the ad; on_show_complete sets it back to 1, whatever the scale was
// before.
void intro_show_listener::on_show_start(std::string_view) { w_->time.time_scale = 0; }

void intro_show_listener::on_show_click(std::string_view) {}

void intro_show_listener::on_show_complete(std::string_view, eng::ad_completion) { w_->time.time_scale = 1; }
