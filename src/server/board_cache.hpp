#pragma once
// The best hundred entries, kept in memory for a short time with the
// answers made from them: reading the board is by far the most frequent
// request, and all players ask the same.
// A change made through this server (a new best, a new name of a player it
// holds) drops it at once; a change made through another server on the same
// database shows within the time to live.
#include "server/leaderboard_store.hpp"

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace srv {

class board_cache {
public:
    using clock = std::chrono::steady_clock;
    static constexpr int size = 100;

    // A time to live of zero reads the store every time.
    explicit board_cache(clock::duration time_to_live) : ttl_(time_to_live) {}

    using read_fn = std::function<std::vector<board_entry>(int)>;
    using render_fn = std::function<std::string(const std::vector<board_entry>&)>;

    // `render` of the best `limit` entries (1 ≤ limit ≤ size), from memory
    // while fresh; `read` fetches the best n from the store.
    std::string top(int limit, const read_fn& read, const render_fn& render);
    void drop();
    // Drops it only when `player_id` may be among the entries held (or being
    // read): a rename far down the board leaves the best hundred alone.
    void drop_if_held(const std::string& player_id);

private:
    const clock::duration ttl_;
    std::mutex mutex_;
    std::vector<board_entry> entries_;
    std::array<std::string, size + 1> rendered_;  // by limit; empty until asked for
    clock::time_point read_at_{};
    bool valid_ = false;
    std::uint64_t generation_ = 0;  // bumped by drop(), so a read begun before it is not kept
    int reading_ = 0;               // reads of the store under way
};

// A board_cache for each of the other boards, of its current period only:
// when a board's period turns, the cache of the one before is let go, so
// there is one a board whatever the clock has seen.
class period_caches {
public:
    explicit period_caches(board_cache::clock::duration time_to_live) : ttl_(time_to_live) {}

    std::shared_ptr<board_cache> of(const board_key& key);
    void drop(const std::string& board);
    void drop_if_held(const std::string& player_id);

private:
    struct held {
        std::string period;
        std::shared_ptr<board_cache> cache;
    };
    const board_cache::clock::duration ttl_;
    std::mutex mutex_;
    std::map<std::string, held> by_board_;
};

} // namespace srv
