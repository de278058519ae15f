/*
 * Drives the logo splash from animation events. awake() hands the services sequence a callback
 * that may run after this object has gone, start() sets the frame rate and the first pitch step,
 * and the sound events then go through tocar(). ir_menu() ends the scene by loading the menu.
 */
#include "game/frontend/splash_logo.hpp"

#include "game/core/settings_keys.hpp"

namespace {
constexpr float espera = 3.5f;
}

void splash_logo::awake() {
    auto self = self_ref<splash_logo>();
    auto client = ad_client_.share();
    eng::world* wp = &w();
    start_services_sequence(w(), [self, client, wp, android = _androidGameId, unit = _androidAdUnitId,
                                  test = _testMode] {
        // The handle is resolved when the callback runs; if the behaviour has gone, the captured
        // copies of its settings are used and the ids in use land in locals that are dropped.
        if (splash_logo* s = self.get()) {
            s->InitializeAds();
            return;
        }
        std::string game_id, unit_in_use;
        client->InitializeAds(*wp, game_id, unit_in_use, android, unit, test);
    });
}

void splash_logo::start() {
    start_routine(esperar());
    w().time.target_frame_rate = 300;
    w().time.never_sleep = true;
    w().store.set(keys::anuncio, 50);
    contagem1 = 1;
}

eng::routine splash_logo::esperar() { co_await eng::wait_seconds(espera); }

void splash_logo::tocar(const char* som) {
    eng::audio_source* a = fala1.get();
    if (!a) {
        w().log.write(std::string("splash_logo: no sound source for \"") + som + "\"");
        // The step advances without a source too, so a later sound keeps its own pitch.
        ++contagem1;
        return;
    }
    a->clip = w().res.clip_at(som);
    // Step 1 gives 0.5 + 0.1 = 0.6, and the fifth sound reaches 1.0.
    a->pitch = 0.5f + 0.1f * static_cast<float>(contagem1);
    ++contagem1;
    a->play();
}

void splash_logo::somCurto() { tocar("splash1"); }
void splash_logo::somCurto2() { tocar("splash2"); }
void splash_logo::somletra1() { tocar("splash3"); }
void splash_logo::somletra3() { tocar("splash4"); }
void splash_logo::somPiscada() { tocar("intrologo"); }

void splash_logo::ir_menu() {
    if (w().store.get(keys::anuncio_intro)) ShowAd();
    w().load_scene("menu");
}

void splash_logo::InitializeAds() {
    ad_client_->InitializeAds(w(), _gameId, _adUnitId, _androidGameId, _androidAdUnitId, _testMode);
}

void splash_logo::LoadAd() { ad_client_->LoadAd(w(), _adUnitId); }

void splash_logo::ShowAd() { ad_client_->ShowAd(w(), _adUnitId); }
