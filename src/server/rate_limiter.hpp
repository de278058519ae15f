#pragma once
// Token buckets per key (an address or a player): `rate` requests a second
// on average, bursts up to `burst`. The table is bounded: buckets that have
// refilled are forgotten (a full bucket is the same as a new one), and when
// every slot is busy a new key is refused rather than the table grown.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace srv {

class rate_limiter {
public:
    using clock = std::chrono::steady_clock;

    // rate 0 turns the limit off.
    rate_limiter(double rate, double burst, std::size_t max_keys = 100000);

    // Takes one token for `key` at time `now`; false when none is left.
    bool allow(const std::string& key, clock::time_point now);
    bool allow(const std::string& key) { return allow(key, clock::now()); }

    // Seconds until `key` has a token again, rounded up; at least 1.
    int retry_after(const std::string& key, clock::time_point now) const;
    int retry_after(const std::string& key) const { return retry_after(key, clock::now()); }

    // As a budget of something measured (CPU seconds): takes `amount` while
    // anything is left, the bucket going below zero if need be; false when
    // nothing is left. give_back() returns what was taken and not used.
    bool take(const std::string& key, double amount, clock::time_point now);
    void give_back(const std::string& key, double amount, clock::time_point now);
    // Seconds until `key` has something left again; at least 1.
    int retry_after_spent(const std::string& key, clock::time_point now) const;

    std::size_t tracked() const;

private:
    struct bucket {
        double tokens;
        clock::time_point at;
    };
    double level(const bucket& b, clock::time_point now) const;
    void forget_full(clock::time_point now);
    // The bucket of `key`, refilled to `now`; null when the table is full.
    bucket* refilled(const std::string& key, clock::time_point now);
    int seconds_until(const std::string& key, double needed, clock::time_point now) const;

    const double rate_;
    const double burst_;
    const std::size_t max_keys_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, bucket> buckets_;
    clock::time_point last_sweep_{};
};

} // namespace srv
