#pragma once
// The services a player's own machine provides: our house ads, the
// game-services client with its anonymous sign-in, and the leaderboard
// kept on this device. The front-end owns one of these, points the world's
// services at it, and it delivers every answer on the frame loop.
#include <memory>

#include "game/services/house_ad_network.hpp"
#include "game/services/local_game_services.hpp"
#include "game/services/local_leaderboard.hpp"
#include "game/services/local_review.hpp"
#include "platform/services/services.hpp"
#include "platform/world.hpp"

class local_services {
public:
    // Fills `svc` with the local implementations and hooks their answers
    // into w's frame loop. Both must outlive this object's use. The
    // leaderboard keeps its table in memory until leaderboard.open().
    void install(eng::world& w, eng::services& svc);

    house_ad_network ads;
    local_game_services games;
    local_leaderboard leaderboard;
    local_review review;
};
