#include "server/leaderboard_server.hpp"

#include <boost/asio/signal_set.hpp>

#include <algorithm>
#include <filesystem>

namespace srv {
namespace {

int cores() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

const server_options& with_defaults(server_options& o) {
    // Queries block their thread; PostgreSQL's round trips and group commits
    // want more of them in flight than SQLite's file does.
    if (o.threads <= 0) o.threads = o.database_url.empty() ? default_threads() : 32;
    if (o.verify_workers <= 0) o.verify_workers = std::max(1, cores() - 1);
    if (o.verify_queue <= 0) o.verify_queue = 4 * o.verify_workers;
    return o;
}

std::unique_ptr<leaderboard_store> opened(const server_options& o) {
    if (o.database_url.empty()) std::filesystem::create_directories(o.data_dir);
    // A connection per request thread, so no thread waits for another's query.
    return open_store(o.database_url, o.data_dir, o.threads);
}

} // namespace

int default_threads() { return std::min(8, cores()); }

leaderboard_server::leaderboard_server(const server_options& options, const replay_verifier& verifier,
                                       std::ostream* log)
    : options_(options),
      io_(with_defaults(options_).threads),
      store_(opened(options_)),
      pool_(verifier, options_.replay, options_.verify_workers, options_.verify_queue),
      api_(*store_, pool_, stats_, options_.limits),
      http_(io_, api_, stats_, options_.http, log) {
    stats_.set_queue_gauge([this] { return pool_.queued(); });
}

leaderboard_server::~leaderboard_server() { stop_and_wait(); }

void leaderboard_server::start() {
    http_.start();
    for (int i = 0; i < options_.threads; ++i) threads_.emplace_back([this] { io_.run(); });
}

void leaderboard_server::stop_and_wait() {
    if (stopped_) return;
    stopped_ = true;
    http_.stop();
    // run() returns once every connection has been answered and closed.
    for (auto& t : threads_) t.join();
    threads_.clear();
}

void leaderboard_server::run_until_signal() {
    boost::asio::io_context signals_io;
    boost::asio::signal_set signals(signals_io, SIGTERM, SIGINT);
    signals.async_wait([](const boost::system::error_code&, int) {});
    signals_io.run();
    stop_and_wait();
}

} // namespace srv
