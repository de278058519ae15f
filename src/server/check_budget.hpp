#pragma once
// CPU time for replay checks, budgeted per player and per address: each
// may spend up to its budget an hour (all of it at once, too). A check is
// let in while both have something left and takes the most a check may
// cost from both; what it did not use goes back once it is done. So the
// checks one player or address can have running at once are bounded by its
// budget too.
#include "server/rate_limiter.hpp"

#include <optional>
#include <string>

namespace srv {

struct budget_limits {
    double player_seconds = 60;    // CPU seconds an hour, per player; 0 for no budget
    double address_seconds = 300;  // CPU seconds an hour, per address; 0 for no budget
};

class check_budget {
public:
    check_budget(budget_limits limits, double most_per_check);

    struct ticket {
        std::string player, address;
    };
    struct admission {
        std::optional<ticket> admitted;
        int retry_after = 0;  // seconds, when refused
    };
    admission admit(const std::string& player, const std::string& address,
                    rate_limiter::clock::time_point now = rate_limiter::clock::now());
    // The check of `t` is done, having cost `cpu_seconds`.
    void settle(const ticket& t, double cpu_seconds, rate_limiter::clock::time_point now = rate_limiter::clock::now());

private:
    const double per_check_;
    rate_limiter players_, addresses_;
};

} // namespace srv
