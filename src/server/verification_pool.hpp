#pragma once
// Replays are checked on a fixed set of worker threads, away from the
// threads that serve requests. The queue is bounded: when it is full a post
// is turned away at once (the caller answers 503) instead of waiting.
#include "server/replay_verifier.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace srv {

class verification_pool {
public:
    using done_fn = std::function<void(verification)>;

    verification_pool(const replay_verifier& verifier, replay_limits limits, int workers, int queue_capacity);
    // Finishes every queued check, then joins the workers.
    ~verification_pool();
    verification_pool(const verification_pool&) = delete;
    verification_pool& operator=(const verification_pool&) = delete;

    // Queues a check; `done` runs on a worker thread. False when the queue is full.
    bool submit(std::shared_ptr<const std::string> replay, done_fn done);

    std::size_t queued() const;
    std::size_t capacity() const { return capacity_; }
    int workers() const { return static_cast<int>(threads_.size()); }

private:
    struct job {
        std::shared_ptr<const std::string> replay;
        done_fn done;
    };
    void work();

    const replay_verifier& verifier_;
    const replay_limits limits_;
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<job> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace srv
