#include "server/leaderboard_server.hpp"

#include "server/board_periods.hpp"

#include <boost/asio/signal_set.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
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
    // Each request thread's database connection (SQLite: three files), each
    // checker's two pipes, and a margin for the rest.
    if (o.http.max_connections == 0)
        o.http.max_connections = default_max_connections(static_cast<std::size_t>(64 + 3 * o.threads + 4 * o.verify_workers));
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
      stats_(options_.replay.max_wall_seconds),
      store_(opened(options_)),
      pool_(verifier, options_.replay, options_.verify_workers, options_.verify_queue),
      api_(*store_, pool_, stats_, options_.limits, options_.clock),
      http_(io_, api_, stats_, options_.http, log) {
    stats_.set_queue_gauge([this] { return pool_.queued(); });
    std::vector<std::string> boards;
    const board_catalogue catalogue;
    for (const board_def& b : catalogue.all()) boards.push_back(b.id);
    stats_.set_boards(std::move(boards));
    if (!options_.web_root.empty()) {
        web_ = std::make_unique<web_root>(options_.web_root);
        api_.serve_web(web_.get());
    }
}

leaderboard_server::~leaderboard_server() {
    stop_and_wait();
    // Requests cut off at the stop's deadline still wait in the event loop
    // for their checks: those end (stopped, or done), and the requests'
    // last steps run here, while everything they touch is still there.
    pool_.stop_running();
    pool_.join();
    io_.restart();
    io_.run();
}

void leaderboard_server::start() {
    http_.start();
    threads_running_ = options_.threads;
    for (int i = 0; i < options_.threads; ++i)
        threads_.emplace_back([this] {
            io_.run();
            std::lock_guard lock(threads_mutex_);
            --threads_running_;
            thread_ended_.notify_all();
        });
}

void leaderboard_server::stop_and_wait() {
    if (stopped_) return;
    stopped_ = true;
    http_.stop();
    pool_.stop_waiting();
    // run() returns once every connection has been answered and closed.
    const auto all_ended = [&] { return threads_running_ == 0; };
    std::unique_lock lock(threads_mutex_);
    // Past the deadline: the checks still running stop (their posts get
    // 503), then the connections still open close, and what runs after a
    // moment more is left unanswered.
    if (!thread_ended_.wait_for(lock, options_.stop_timeout, all_ended)) {
        pool_.stop_running();
        if (!thread_ended_.wait_for(lock, std::chrono::seconds(1), all_ended)) {
            http_.close_all();
            if (!thread_ended_.wait_for(lock, std::chrono::seconds(1), all_ended)) io_.stop();
        }
    }
    lock.unlock();
    for (auto& t : threads_) t.join();
    threads_.clear();
}

void leaderboard_server::run_until_signal() {
    boost::asio::io_context signals_io;
    boost::asio::signal_set signals(signals_io, SIGTERM, SIGINT);
    std::thread stopper;
    std::function<void(const boost::system::error_code&, int)> on_signal = [&](const boost::system::error_code& ec,
                                                                              int) {
        if (ec) return;
        if (stopper.joinable()) {
            constexpr char line[] = "parsec-patrol-server: second signal, exiting at once\n";
            [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, line, sizeof line - 1);
            std::_Exit(1);
        }
        stopper = std::thread([&] {
            stop_and_wait();
            signals_io.stop();
        });
        signals.async_wait(on_signal);
    };
    signals.async_wait(on_signal);
    signals_io.run();
    if (stopper.joinable()) stopper.join();
    stop_and_wait();
}

} // namespace srv
