#pragma once
// The start-up services sequence of the two splash behaviours: initialise
// the game-services client, then sign in anonymously, then call `then` (the
// behaviour's InitializeAds). It runs on the client's answers, not on the
// splash scene, so it carries on after the menu has been loaded. An error at
// either step stops it there, logged as an unhandled error: the player is
// not signed in and the ad network stays uninitialised for the run. Nothing
// is retried.
#include <functional>

#include "platform/world.hpp"

void start_services_sequence(eng::world& w, std::function<void()> then);
