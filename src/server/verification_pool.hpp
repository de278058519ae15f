#pragma once
// Replays are checked on a fixed set of worker threads, away from the
// threads that serve requests. The queue is bounded: when it is full a post
// is turned away at once (the caller answers 503) instead of waiting.
//
// Waiting checks take turns by client (an address): a worker takes the
// oldest check of the next client in turn, so one client's flood of slow
// checks delays another's by at most the checks already running, and no
// client may hold more than half the queue. A check whose stop flag is set
// (its client hung up) is dropped from the queue, or stopped when the
// checker can stop. Each check's CPU time is measured, however it ran.
#include "server/replay_verifier.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace srv {

class verification_pool {
public:
    using done_fn = std::function<void(verification)>;
    using stop_flag = std::shared_ptr<std::atomic<bool>>;

    enum class queued_as { waiting, queue_full, client_full };

    verification_pool(const replay_verifier& verifier, replay_limits limits, int workers, int queue_capacity);
    // Finishes every queued check, then joins the workers.
    ~verification_pool();
    verification_pool(const verification_pool&) = delete;
    verification_pool& operator=(const verification_pool&) = delete;

    // Queues a check for `client`; `done` runs on a worker thread (or on
    // the caller's, for checks turned away by stop_waiting()). `stop` may
    // be null.
    queued_as submit(std::shared_ptr<const std::string> replay, const std::string& client, stop_flag stop,
                     done_fn done);

    // For a stop: checks not started yet end as `cancelled`, and no new
    // ones are taken.
    void stop_waiting();
    // Asks every running check to give up (where its checker can).
    void stop_running();
    // Waits for the workers to end, every callback having run.
    void join();

    std::size_t queued() const;
    std::size_t capacity() const { return capacity_; }
    const replay_limits& limits() const { return limits_; }
    int workers() const { return static_cast<int>(threads_.size()); }

private:
    struct job {
        std::shared_ptr<const std::string> replay;
        stop_flag stop;
        done_fn done;
    };
    void work(std::size_t index);
    bool next(job& out);  // false when stopping with nothing left

    const replay_verifier& verifier_;
    const replay_limits limits_;
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable ready_;
    std::map<std::string, std::deque<job>> waiting_;  // by client
    std::deque<std::string> turns_;                   // clients with waiting checks, next first
    std::size_t count_ = 0;
    bool stopping_ = false;
    std::vector<stop_flag> running_;  // by worker; null when idle
    std::vector<std::thread> threads_;
};

} // namespace srv
