/*
 * Runs replay checks on worker threads fed from one bounded queue. A submitted job lands in its
 * client's deque, and next() hands jobs to work(), which runs the verifier and calls the job's
 * callback. One mutex guards the deques, the turn order, the count, the stopping flag and the
 * running flags. Callbacks and checks run with that mutex released, so a callback may call back
 * into the pool for the queue's state.
 */
#include "server/verification_pool.hpp"

#include <algorithm>
#include <ctime>

namespace srv {
namespace {

double thread_cpu_seconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

verification cancelled() { return {replay_verdict::cancelled, 0, "the check was stopped before it started"}; }

} // namespace

// Counts below one are raised to one. running_ gets its full size before the first thread starts
// and is not resized later, so each worker's index stays valid.
verification_pool::verification_pool(const replay_verifier& verifier, replay_limits limits, int workers,
                                     int queue_capacity)
    : verifier_(verifier), limits_(limits), capacity_(static_cast<std::size_t>(std::max(1, queue_capacity))),
      running_(static_cast<std::size_t>(std::max(1, workers))) {
    for (std::size_t i = 0; i < running_.size(); ++i) threads_.emplace_back([this, i] { work(i); });
}

verification_pool::~verification_pool() { join(); }

void verification_pool::join() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    // The joinable test makes a second call harmless, as when the destructor follows an explicit
    // join().
    for (auto& t : threads_)
        if (t.joinable()) t.join();
}

verification_pool::queued_as verification_pool::submit(std::shared_ptr<const std::string> replay,
                                                       const std::string& client, stop_flag stop, done_fn done) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || count_ >= capacity_) return queued_as::queue_full;
        auto& mine = waiting_[client];
        // With a capacity of 8 a client may have 4 checks waiting; with a capacity of 1 the floor
        // still lets it have one.
        if (mine.size() >= std::max<std::size_t>(1, capacity_ / 2)) return queued_as::client_full;
        // A client stands in turns_ once however many jobs it has, so it is added only when its
        // deque was empty.
        if (mine.empty()) turns_.push_back(client);
        mine.push_back({std::move(replay), std::move(stop), std::move(done)});
        ++count_;
    }
    ready_.notify_one();
    return queued_as::waiting;
}

void verification_pool::stop_waiting() {
    std::map<std::string, std::deque<job>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Swapping the jobs out under the lock lets their callbacks run after it is released;
        // turns and count are reset with them to stay in step.
        dropped.swap(waiting_);
        turns_.clear();
        count_ = 0;
    }
    ready_.notify_all();
    for (auto& [client, jobs] : dropped)
        for (auto& j : jobs) j.done(cancelled());
}

void verification_pool::stop_running() {
    std::lock_guard lock(mutex_);
    for (auto& flag : running_)
        if (flag) flag->store(true);
}

std::size_t verification_pool::queued() const {
    std::lock_guard lock(mutex_);
    return count_;
}

bool verification_pool::next(job& out) {
    std::unique_lock lock(mutex_);
    // Stopping alone does not end a worker: while count_ is above zero it keeps taking jobs, which
    // is how join() drains the queue.
    ready_.wait(lock, [&] { return stopping_ || count_ > 0; });
    if (count_ == 0) return false;  // stopping, and nothing left to check
    const std::string client = std::move(turns_.front());
    turns_.pop_front();
    auto it = waiting_.find(client);
    out = std::move(it->second.front());
    it->second.pop_front();
    --count_;
    // An emptied deque is erased and its client leaves the turns; otherwise the client goes to the
    // back. With A holding two jobs and B one, the order is A, B, A.
    if (it->second.empty()) waiting_.erase(it);
    else turns_.push_back(client);
    return true;
}

void verification_pool::work(std::size_t index) {
    for (;;) {
        // A job of its own each turn: its callback (which may keep the
        // server's event loop alive) goes as soon as it is done.
        job j;
        if (!next(j)) return;
        if (j.stop && j.stop->load()) {
            j.done(cancelled());  // its client has gone: not worth a check
            continue;
        }
        // The verifier takes the flag by reference and stop_running() needs one to set, so a job
        // without a flag gets its own.
        if (!j.stop) j.stop = std::make_shared<std::atomic<bool>>(false);
        {
            std::lock_guard lock(mutex_);
            running_[index] = j.stop;
        }
        const double cpu_before = thread_cpu_seconds();
        verification v;
        // An exception leaving a thread's function would end the process, so a standard one
        // becomes a malformed verdict and the worker goes on.
        try {
            v = verifier_.verify_until(*j.replay, limits_, *j.stop);
        } catch (const std::exception& e) {
            v = {replay_verdict::malformed, 0, std::string("the replay could not be checked: ") + e.what()};
        }
        // Work done in this thread and anything the checker ran elsewhere.
        v.cpu_seconds += std::max(0.0, thread_cpu_seconds() - cpu_before);
        {
            std::lock_guard lock(mutex_);
            running_[index] = nullptr;
        }
        j.done(std::move(v));
    }
}

} // namespace srv
