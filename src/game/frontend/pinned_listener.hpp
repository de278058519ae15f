#pragma once
// An ad listener that the network keeps alive while it holds it, so that
// an answer still reaches it after the behaviour that asked has gone (the
// start-up sequence outlives the splash scene).
#include <memory>

#include "platform/services/ad_network.hpp"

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
