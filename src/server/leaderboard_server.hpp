#pragma once
// The whole service in one owner: storage, the replay checkers, the API and
// the HTTP listener with its threads. The program's main and the tests both
// run it through this.
#include "server/http_server.hpp"
#include "server/leaderboard_api.hpp"
#include "server/leaderboard_store.hpp"
#include "server/metrics.hpp"
#include "server/server_options.hpp"
#include "server/verification_pool.hpp"
#include "server/web_root.hpp"

#include <boost/asio/io_context.hpp>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

namespace srv {

class leaderboard_server {
public:
    // Opens the storage (running its migrations) and binds the port; throws
    // when either fails.
    leaderboard_server(const server_options& options, const replay_verifier& verifier, std::ostream* log);
    ~leaderboard_server();

    void start();
    unsigned short port() const { return http_.port(); }
    // Stops accepting, answers 503 to the posts still waiting for a check,
    // gives the requests in flight until the stop deadline to be answered,
    // then closes what is left and returns.
    void stop_and_wait();
    // Blocks until SIGTERM or SIGINT, then stops as above; a second signal
    // ends the process at once.
    void run_until_signal();

    metrics& stats() { return stats_; }
    leaderboard_store& store() { return *store_; }

private:
    server_options options_;
    boost::asio::io_context io_;
    metrics stats_;
    std::unique_ptr<leaderboard_store> store_;
    verification_pool pool_;
    leaderboard_api api_;
    std::unique_ptr<web_root> web_;
    http_server http_;
    std::vector<std::thread> threads_;
    std::mutex threads_mutex_;
    std::condition_variable thread_ended_;
    int threads_running_ = 0;
    bool stopped_ = false;
};

int default_threads();

} // namespace srv
