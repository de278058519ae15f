#include "game/services/local_services.hpp"

void local_services::install(eng::world& w, eng::services& svc) {
    svc.ads = &ads;
    w.svc = &svc;
    w.service_tick = [this, &w](float dt) { ads.tick(w, dt); };
}
