/*
 * Holds CPU time for replay checks in two rate limiters, one keyed by player and one by address,
 * charging both in full before a check and correcting both after it.
 */
#include "server/check_budget.hpp"

#include <algorithm>

namespace srv {

check_budget::check_budget(budget_limits limits, double most_per_check)
    : per_check_(std::max(0.0, most_per_check)),
      players_(limits.player_seconds / 3600, limits.player_seconds),
      addresses_(limits.address_seconds / 3600, limits.address_seconds) {}

check_budget::admission check_budget::admit(const std::string& player, const std::string& address,
                                            rate_limiter::clock::time_point now) {
    if (!players_.take(player, per_check_, now)) return {std::nullopt, players_.retry_after_spent(player, now)};
    if (!addresses_.take(address, per_check_, now)) {
        // The player has already paid by now, so a refusal over the address must undo that charge.
        players_.give_back(player, per_check_, now);
        return {std::nullopt, addresses_.retry_after_spent(address, now)};
    }
    return {ticket{player, address}, 0};
}

void check_budget::settle(const ticket& t, double cpu_seconds, rate_limiter::clock::time_point now) {
    // With 2 seconds a check, one costing 0.5 returns 1.5; one costing 3 returns -1.
    const double unused = per_check_ - std::max(0.0, cpu_seconds);
    // A check past its cap (a checker that cannot be stopped) costs what it took.
    players_.give_back(t.player, unused, now);
    addresses_.give_back(t.address, unused, now);
}

} // namespace srv
