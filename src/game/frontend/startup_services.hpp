#pragma once
// The start-up services sequence of the two splash behaviours: initialise
// the game-services client, then sign in anonymously, then call `then` (the
// behaviour's InitializeAds). It runs on the client's answers, not on the
// splash scene, so it carries on after the menu has been loaded. An error at
// either step stops it there, logged as an unhandled error: the player is
// not signed in and the ad network stays uninitialised for the run. Nothing
// is retried.
#include <functional>
#include <memory>

#include "platform/services/ad_network.hpp"
#include "platform/world.hpp"

void start_services_sequence(eng::world& w, std::function<void()> then);

// An ad listener that the network keeps alive while it holds it, so that
// an answer still reaches it after the behaviour that asked has gone.
template <class L>
class pinned_listener final : public L, public std::enable_shared_from_this<pinned_listener<L>> {
public:
    std::shared_ptr<const void> pin() const override { return this->shared_from_this(); }
};

// A behaviour's own pinned listener; a copy of the behaviour gets a new one.
template <class L>
class pinned_slot {
public:
    pinned_slot() : p_(std::make_shared<pinned_listener<L>>()) {}
    pinned_slot(const pinned_slot&) : pinned_slot() {}
    pinned_slot& operator=(const pinned_slot&) { return *this; }

    L* operator->() const { return p_.get(); }
    std::shared_ptr<L> share() const { return p_; }

private:
    std::shared_ptr<pinned_listener<L>> p_;
};
