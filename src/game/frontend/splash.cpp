#include "game/frontend/splash.hpp"

namespace {
constexpr float duracao = 3;
}

void splash::awake() {
    // The sequence outlives this scene: if the splash is gone when the
    // sign-in answers, the network is still started with its settings.
    auto self = self_ref<splash>();
    auto client = ad_init_.share();
    eng::world* wp = &w();
    start_services_sequence(w(), [self, client, wp, android = _androidGameId, ios = _iOSGameId,
                                  test = _testMode] {
        if (splash* s = self.get()) s->InitializeAds();
        else client->InitializeAds(*wp, android, ios, test);
    });
}

void splash::start() {
    w().time.target_frame_rate = 300;
    w().time.never_sleep = true;
    start_routine(esperar());
}

eng::routine splash::esperar() {
    co_await eng::wait_seconds(duracao);
    carregarmenu();
}

void splash::carregarmenu() { w().load_scene("menu"); }

void splash::InitializeAds() { _gameId = ad_init_->InitializeAds(w(), _androidGameId, _iOSGameId, _testMode); }
