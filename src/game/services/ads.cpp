/*
 * Holds the one interstitial manager in the run state and lets a show through only when the run's
 * timer has filled. awake claims the slot and loads the first ad, update fills the timer, and
 * ShowAd passes the request to the network, which answers through the callbacks here. The start of
 * a show stops game time; its end empties the timer, loads the next ad and sets time running
 * again.
 */
#include "game/services/ads.hpp"

#include "game/core/run_state.hpp"
#include "game/services/ad_init.hpp"

namespace {

constexpr float tempo_inicial = 45;  // the first interstitial comes after half an interval
constexpr float intervalo = 90;

} // namespace

ads* ads::Instance(const eng::world& w) { return run_of(w).ad_manager; }

void ads::awake() {
    run_state& run = run_of(w());
    if (run.ad_manager && run.ad_manager != this) {
        // The live manager keeps its timer. Deactivate too, so that this copy
        // takes no frame before the destroy comes due.
        w().destroy(object());
        object().set_active(false);
        return;
    }
    run.ad_manager = this;
    w().keep_across_scenes(object());
    // Must be set before LoadAd below, which sends this unit to the network.
    _adUnitId = _androidAdUnitId;
    run.ad_tempo = tempo_inicial;
    LoadAd();
}

void ads::update() {
    float& tempo = run_of(w()).ad_tempo;
    // Counting stops at the first value of 90 or more. From the initial 45, the first ad can come
    // after 45 s of play.
    if (tempo < intervalo) tempo += w().time.delta;
}

void ads::on_destroy() {
    run_state& run = run_of(w());
    // A rejected copy is destroyed too; without this test it would empty the slot of the live
    // manager.
    if (run.ad_manager == this) run.ad_manager = nullptr;
}

void ads::ShowAd() {
    // The timer is not reset here but when the show ends, so a show that the network refuses
    // leaves it full and the next call can try again.
    if (run_of(w()).ad_tempo < intervalo) return;
    w().log.write("Showing Ad: " + _adUnitId);
    if (eng::ad_network* net = ad_network_for(w(), "show", _adUnitId)) net->show(_adUnitId, this);
}

void ads::LoadAd() {
    w().log.write("Loading Ad: " + _adUnitId);
    if (eng::ad_network* net = ad_network_for(w(), "load", _adUnitId)) net->load(_adUnitId, this);
}

void ads::on_init_complete() { log_ads_initialized(w().log); }

void ads::on_init_failed(eng::ad_init_error error, std::string_view message) {
    log_ads_init_failed(w().log, error, message);
}

void ads::on_ad_loaded(std::string_view) { w().log.write("anunciocarregado"); }

void ads::on_ad_load_failed(std::string_view unit, eng::ad_load_error error, std::string_view message) {
    w().log.write(interstitial_load_failed_line(unit, error, message));
}

void ads::on_show_failed(std::string_view unit, eng::ad_show_error error, std::string_view message) {
    w().log.write(show_failed_line(unit, error, message));
}

void ads::on_show_start(std::string_view) { w().time.time_scale = 0; }

void ads::on_show_click(std::string_view) {}

void ads::on_show_complete(std::string_view, eng::ad_completion) {
    // A skipped interstitial counts as a watched one.
    run_of(w()).ad_tempo = 0;
    // The house network drops a unit from its loaded set when the show starts, so without this
    // load the next show would be refused as not ready.
    LoadAd();
    w().time.time_scale = 1;
}

std::string interstitial_load_failed_line(std::string_view unit, eng::ad_load_error error,
                                          std::string_view message) {
    return "Error loading Ad Unit: " + std::string(unit) + " - " + std::string(eng::name_of(error)) + " - " +
           std::string(message);
}

std::string show_failed_line(std::string_view unit, eng::ad_show_error error, std::string_view message) {
    return "Error showing Ad Unit " + std::string(unit) + ": " + std::string(eng::name_of(error)) + " - " +
           std::string(message);
}

eng::ad_network* ad_network_for(eng::world& w, std::string_view call, std::string_view unit) {
    eng::ad_network* net = eng::ad_network_of(w.svc);
    if (!net) w.log.write("ads: no ad network; " + std::string(call) + " of \"" + std::string(unit) + "\" skipped");
    return net;
}
