#pragma once
// The best hundred entries, kept in memory for a short time: reading the
// board is by far the most frequent request and all players ask the same.
// A change made through this server (a new best, a new name) drops it at
// once; a change made through another server on the same database shows
// within the time to live.
#include "server/leaderboard_store.hpp"

#include <chrono>
#include <functional>
#include <mutex>
#include <vector>

namespace srv {

class board_cache {
public:
    using clock = std::chrono::steady_clock;
    static constexpr int size = 100;

    // A time to live of zero reads the store every time.
    explicit board_cache(clock::duration time_to_live) : ttl_(time_to_live) {}

    // The best `limit` entries (limit ≤ size), from memory while fresh.
    std::vector<board_entry> top(int limit, const std::function<std::vector<board_entry>(int)>& read);
    void drop();

private:
    const clock::duration ttl_;
    std::mutex mutex_;
    std::vector<board_entry> entries_;
    clock::time_point read_at_{};
    bool valid_ = false;
    std::uint64_t generation_ = 0;  // bumped by drop(), so a read begun before it is not kept
};

} // namespace srv
