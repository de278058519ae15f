/*
 * Answers board requests from a short-lived copy of the entries and of the text rendered for each
 * limit. A request that finds no fresh copy reads the store with the lock released, then stores
 * the result only if no drop came in between; generation_ and reading_ carry that news between
 * threads. period_caches holds one such cache a board and takes its own lock before a cache's,
 * never the other way round.
 */
#include "server/board_cache.hpp"

#include <algorithm>

namespace srv {
namespace {

std::vector<board_entry> first(const std::vector<board_entry>& all, int limit) {
    const auto n = std::min<std::size_t>(all.size(), static_cast<std::size_t>(std::max(0, limit)));
    return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n)};
}

} // namespace

std::string board_cache::top(int limit, const read_fn& read, const render_fn& render) {
    limit = std::clamp(limit, 1, size);
    if (ttl_ <= clock::duration::zero()) return render(read(limit));
    const auto now = clock::now();
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (valid_ && now - read_at_ < ttl_) {
            std::string& body = rendered_[limit];
            // Runs under the lock, so render must not call back into this cache.
            if (body.empty()) body = render(first(entries_, limit));
            return body;
        }
        generation = generation_;
        ++reading_;
    }
    // Read outside the lock; several threads may read at once when it runs
    // out, which costs a few queries and no waiting.
    std::vector<board_entry> fresh;
    try {
        fresh = read(size);
    } catch (...) {
        std::lock_guard lock(mutex_);
        --reading_;
        throw;
    }
    std::string body = render(first(fresh, limit));
    std::lock_guard lock(mutex_);
    --reading_;
    // A drop during the read raised the generation: the result is still returned, but not kept.
    if (generation == generation_) {
        entries_ = std::move(fresh);
        for (auto& r : rendered_) r.clear();
        rendered_[limit] = body;
        // The age counts from before the read, so a slow read is kept for less time.
        read_at_ = now;
        valid_ = true;
    }
    return body;
}

void board_cache::drop_if_held(const std::string& player_id) {
    std::lock_guard lock(mutex_);
    const bool held = std::any_of(entries_.begin(), entries_.end(),
                                  [&](const board_entry& e) { return e.player_id == player_id; });
    // A read under way may already have the old name: it must not be kept.
    if (held || reading_ > 0 || !valid_) {
        valid_ = false;
        ++generation_;
    }
}

void board_cache::drop() {
    std::lock_guard lock(mutex_);
    valid_ = false;
    ++generation_;
}

std::shared_ptr<board_cache> period_caches::of(const board_key& key) {
    std::lock_guard lock(mutex_);
    held& h = by_board_[key.board];
    // A caller still using the replaced cache keeps it alive through its shared_ptr.
    if (!h.cache || h.period != key.period) h = {key.period, std::make_shared<board_cache>(ttl_)};
    return h.cache;
}

void period_caches::drop(const std::string& board) {
    std::lock_guard lock(mutex_);
    if (const auto it = by_board_.find(board); it != by_board_.end()) it->second.cache->drop();
}

void period_caches::drop_if_held(const std::string& player_id) {
    std::lock_guard lock(mutex_);
    for (auto& [board, h] : by_board_) h.cache->drop_if_held(player_id);
}

} // namespace srv
