#include "game/services/rewarded_video.hpp"

#include "game/services/ads.hpp"

rewarded_video::rewarded_video(const rewarded_video& o)
    : eng::ad_load_listener(o),
      eng::ad_show_listener(o),
      _androidAdUnitId(o._androidAdUnitId),
      _iOSAdUnitId(o._iOSAdUnitId),
      _adUnitId(o._adUnitId) {}

rewarded_video& rewarded_video::operator=(const rewarded_video& o) {
    _androidAdUnitId = o._androidAdUnitId;
    _iOSAdUnitId = o._iOSAdUnitId;
    _adUnitId = o._adUnitId;
    return *this;
}

void rewarded_video::start(eng::world& w, rewarded_owner& owner) {
    w_ = &w;
    owner_ = &owner;
    _adUnitId = _androidAdUnitId;
    LoadAd();
}

void rewarded_video::LoadAd() {
    if (!w_) return;  // not started: no owner to report to
    w_->log.write("Loading Ad: " + _adUnitId);
    if (eng::ad_network* net = ad_network_for(*w_, "load", _adUnitId)) net->load(_adUnitId, this);
}

void rewarded_video::ShowRewardedVideo() {
    if (!w_) return;
    if (eng::ad_network* net = ad_network_for(*w_, "show", _adUnitId)) net->show(_adUnitId, this);
    w_->log.write("anuncio");
}

void rewarded_video::on_ad_loaded(std::string_view unit) {
    w_->log.write("Ad Loaded: " + std::string(unit));
    owner_->rewarded_loaded(unit);
}

void rewarded_video::on_ad_load_failed(std::string_view unit, eng::ad_load_error error,
                                       std::string_view message) {
    // Unlike the interstitial's line: no colon after "Unit", one after the unit.
    w_->log.write("Error loading Ad Unit " + std::string(unit) + ": " + std::string(eng::name_of(error)) + " - " +
                  std::string(message));
}

void rewarded_video::on_show_failed(std::string_view unit, eng::ad_show_error error, std::string_view message) {
    w_->log.write(show_failed_line(unit, error, message));
    // Ready for the next press: a refused show may have found nothing loaded.
    if (unit == _adUnitId) LoadAd();
}

void rewarded_video::on_show_start(std::string_view) {}

void rewarded_video::on_show_click(std::string_view) {}

void rewarded_video::on_show_complete(std::string_view unit, eng::ad_completion state) {
    if (unit != _adUnitId) return;
    if (state == eng::ad_completion::completed) owner_->rewarded_completed();
    // A shown video is used up, watched or skipped: load the next one.
    LoadAd();
}
