/*
 * Points the service table at this object's members and ticks them from one lambda that keeps
 * references to both world and object.
 */
#include "game/services/local_services.hpp"

void local_services::install(eng::world& w, eng::services& svc) {
    svc.ads = &ads;
    svc.games = &games;
    svc.leaderboard = &leaderboard;
    svc.review = &review;
    leaderboard.use_players(&games);
    w.svc = &svc;
    w.service_tick = [this, &w](float dt) {
        ads.tick(w, dt);
        games.tick(w, dt);
        leaderboard.tick(w, dt);
        review.tick(w, dt);
    };
}
