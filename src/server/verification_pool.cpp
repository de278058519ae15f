/*
 * Checks replays on a fixed set of threads fed from a bounded queue. submit adds a job and wakes a
 * worker, which verifies the replay and passes the result to the job's callback on its own thread.
 * Destruction refuses new jobs, but the workers finish those already queued before they are
 * joined.
 */
#include "server/verification_pool.hpp"

#include <algorithm>

namespace srv {

verification_pool::verification_pool(const replay_verifier& verifier, replay_limits limits, int workers,
                                     int queue_capacity)
    : verifier_(verifier), limits_(limits), capacity_(static_cast<std::size_t>(std::max(1, queue_capacity))) {
    for (int i = 0; i < std::max(1, workers); ++i) threads_.emplace_back([this] { work(); });
}

verification_pool::~verification_pool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (auto& t : threads_) t.join();
}

bool verification_pool::submit(std::shared_ptr<const std::string> replay, done_fn done) {
    {
        std::lock_guard lock(mutex_);
        // A full queue refuses at once instead of blocking; `done` is then not called.
        if (stopping_ || queue_.size() >= capacity_) return false;
        queue_.push_back({std::move(replay), std::move(done)});
    }
    ready_.notify_one();
    return true;
}

std::size_t verification_pool::queued() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void verification_pool::work() {
    for (;;) {
        job next;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing left to check
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        // Runs without the lock, so other workers and submitters go on meanwhile. A standard
        // exception becomes a malformed verdict, so the callback still gets an answer.
        verification v;
        try {
            v = verifier_.verify(*next.replay, limits_);
        } catch (const std::exception& e) {
            v = {replay_verdict::malformed, 0, std::string("the replay could not be checked: ") + e.what()};
        }
        next.done(std::move(v));
    }
}

} // namespace srv
