#pragma once
// What makes two posted replays "the same run": what play reads of them
// (the replay's play form, see platform/replay/replay.hpp), not the bytes:
// a run downloaded from the board and posted again with a setting changed,
// an unread field flipped or a frame added after its end is the same run
// and counts once.
//
// The server reads every posted replay here, on its request threads, before
// any check: that reading keeps none of the replay's input and is bounded
// in what it builds (per replay) and in what all of them build at once.
#include "platform/replay/replay.hpp"

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace srv {

// Hex SHA-256 of the play form of `replay`; of the bytes as they are when
// they are no replay the limits let through (such a post is refused by the
// check anyway). The two never meet: each is hashed under its own prefix.
std::string run_digest(std::string_view replay, const eng::replay_limits& limits);

// Memory that reading posted replays may take at once: a read takes its
// share before it starts and gives it back when done.
class decode_budget {
public:
    explicit decode_budget(std::size_t total_bytes) : left_(total_bytes) {}

    class lease {
    public:
        lease(lease&& other) noexcept : budget_(other.budget_), bytes_(other.bytes_) { other.budget_ = nullptr; }
        lease(const lease&) = delete;
        lease& operator=(const lease&) = delete;
        lease& operator=(lease&&) = delete;
        ~lease() {
            if (budget_) budget_->left_.fetch_add(bytes_);
        }

    private:
        friend class decode_budget;
        lease(decode_budget* b, std::size_t bytes) : budget_(b), bytes_(bytes) {}
        decode_budget* budget_;
        std::size_t bytes_;
    };

    // A share of `bytes`, or nothing while the others hold too much.
    std::optional<lease> take(std::size_t bytes);

private:
    std::atomic<std::size_t> left_;
};

} // namespace srv
