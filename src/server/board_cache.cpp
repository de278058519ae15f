#include "server/board_cache.hpp"

#include <algorithm>

namespace srv {

std::vector<board_entry> board_cache::top(int limit, const std::function<std::vector<board_entry>(int)>& read) {
    if (ttl_ <= clock::duration::zero()) return read(limit);
    const auto now = clock::now();
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (valid_ && now - read_at_ < ttl_) {
            const auto n = std::min<std::size_t>(entries_.size(), static_cast<std::size_t>(limit));
            return {entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(n)};
        }
        generation = generation_;
    }
    // Read outside the lock; several threads may read at once when it runs
    // out, which costs a few queries and no waiting.
    std::vector<board_entry> fresh = read(size);
    std::vector<board_entry> out(fresh.begin(), fresh.begin() + std::min<std::ptrdiff_t>(fresh.size(), limit));
    std::lock_guard lock(mutex_);
    if (generation == generation_) {
        entries_ = std::move(fresh);
        read_at_ = now;
        valid_ = true;
    }
    return out;
}

void board_cache::drop() {
    std::lock_guard lock(mutex_);
    valid_ = false;
    ++generation_;
}

} // namespace srv
