/*
 * Limits how often, or how much, each key may spend. Nothing runs in the background: refilled()
 * works out a bucket's level from the time since it was last touched, and the public calls then
 * spend or return tokens. They hold the mutex throughout; the private helpers expect it to be held
 * already.
 */
#include "server/rate_limiter.hpp"

#include <algorithm>
#include <cmath>

namespace srv {

// A burst below 1 would never hold the whole token allow() asks for.
rate_limiter::rate_limiter(double rate, double burst, std::size_t max_keys)
    : rate_(rate), burst_(std::max(1.0, burst)), max_keys_(std::max<std::size_t>(1, max_keys)) {}

double rate_limiter::level(const bucket& b, clock::time_point now) const {
    // Callers read the clock before they get the lock, so `now` can be older than the bucket; such
    // a call refills nothing.
    const double elapsed = std::chrono::duration<double>(now - b.at).count();
    return std::min(burst_, b.tokens + std::max(0.0, elapsed) * rate_);
}

void rate_limiter::forget_full(clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        if (level(it->second, now) >= burst_) it = buckets_.erase(it);
        else ++it;
    }
}

rate_limiter::bucket* rate_limiter::refilled(const std::string& key, clock::time_point now) {
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        // A sweep walks the whole table, so at most one a second.
        if (buckets_.size() >= max_keys_ && now - last_sweep_ >= std::chrono::seconds(1)) {
            last_sweep_ = now;
            forget_full(now);
        }
        if (buckets_.size() >= max_keys_) return nullptr;
        it = buckets_.emplace(key, bucket{burst_, now}).first;
    }
    bucket& b = it->second;
    b.tokens = level(b, now);
    b.at = std::max(b.at, now);
    return &b;
}

bool rate_limiter::allow(const std::string& key, clock::time_point now) {
    if (rate_ <= 0) return true;
    std::lock_guard lock(mutex_);
    bucket* b = refilled(key, now);
    if (!b || b->tokens < 1) return false;
    b->tokens -= 1;
    return true;
}

// With 0.5 left, taking 3 succeeds and leaves -2.5; at a rate of 0.1 a second the key is then
// refused for 25 seconds.
bool rate_limiter::take(const std::string& key, double amount, clock::time_point now) {
    if (rate_ <= 0) return true;
    std::lock_guard lock(mutex_);
    bucket* b = refilled(key, now);
    if (!b || b->tokens <= 0) return false;
    b->tokens -= amount;
    return true;
}

void rate_limiter::give_back(const std::string& key, double amount, clock::time_point now) {
    if (rate_ <= 0) return;
    std::lock_guard lock(mutex_);
    if (bucket* b = refilled(key, now)) b->tokens = std::min(burst_, b->tokens + amount);
}

int rate_limiter::seconds_until(const std::string& key, double needed, clock::time_point now) const {
    if (rate_ <= 0) return 1;
    std::lock_guard lock(mutex_);
    const auto it = buckets_.find(key);
    if (it == buckets_.end()) return 1;
    const double missing = needed - level(it->second, now);
    // With 0.25 tokens, 1 needed and a rate of 0.5, 0.75 / 0.5 = 1.5 rounds up to 2 seconds.
    return std::max(1, static_cast<int>(std::ceil(missing / rate_)));
}

int rate_limiter::retry_after(const std::string& key, clock::time_point now) const {
    return seconds_until(key, 1, now);
}

int rate_limiter::retry_after_spent(const std::string& key, clock::time_point now) const {
    // Just above empty: a budget admits as soon as anything is left.
    return seconds_until(key, 1e-6, now);
}

std::size_t rate_limiter::tracked() const {
    std::lock_guard lock(mutex_);
    return buckets_.size();
}

} // namespace srv
