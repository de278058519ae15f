#pragma once
// HTTP/1.1 over Boost.Beast, one coroutine per connection, keep-alive.
// Bounded per connection: header size, body size (chosen by route), the
// time a kept-alive connection may wait idle, its header may take from its
// first byte and its whole request; bounded overall: the number of
// connections, those of one address, and the bytes of bodies held in
// memory at once. A connection past a cap gets a short 503 or 429 and is
// closed; when the process runs out of descriptors, accepting pauses
// (logged, counted) instead of spinning.
// Every descriptor it opens is close-on-exec, so a replay checker started
// by the server holds none of its sockets.
// stop() closes the listener and idle connections at once and lets requests
// in flight finish and be answered; close_all() ends the rest.
#include "server/cors.hpp"
#include "server/leaderboard_api.hpp"
#include "server/trusted_proxies.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

namespace srv {

struct http_options {
    std::string listen = "127.0.0.1";
    unsigned short port = 8787;
    std::chrono::seconds idle_timeout{30};     // a kept-alive connection waiting for its next request
    std::chrono::seconds header_timeout{10};   // from a request's first byte to the end of its header
    std::chrono::seconds request_timeout{20};  // from a request's first byte to its last
    std::size_t max_connections = 0;           // 0: from the descriptor limit (see default_max_connections)
    std::size_t max_connections_per_address = 64;  // peers that are trusted proxies excepted
    std::size_t max_header_bytes = 8192;
    std::size_t max_body_memory = 256u << 20;  // request bodies held at once, all connections together
    cors_policy cors;  // the browser pages' origins that may call
    trusted_proxies proxies;  // peers whose X-Forwarded-For / Forwarded is believed
};

// What the descriptor limit leaves for connections once `reserved` (database
// connections, checkers' pipes, the rest) are set aside.
std::size_t default_max_connections(std::size_t reserved);

class http_server {
public:
    // `log` gets one line per request; nothing when null.
    http_server(boost::asio::io_context& io, leaderboard_api& api, metrics& stats, http_options options,
                std::ostream* log);
    ~http_server();

    // Binds and starts accepting; throws when the address cannot be bound.
    void start();
    void stop();
    // Closes every connection, answered or not (a stop's deadline has passed).
    void close_all();
    unsigned short port() const { return port_; }
    std::size_t open_connections() const;
    bool accepts_paused() const { return paused_; }

private:
    struct connection;
    boost::asio::awaitable<void> accept_loop();
    // A connection just accepted: served, or refused when a cap is reached.
    void admit(int fd, const boost::asio::ip::tcp::endpoint& peer);
    boost::asio::awaitable<void> serve(std::shared_ptr<connection> c);
    boost::asio::awaitable<void> drain(connection& c);
    void watch_for_hangup(const std::shared_ptr<connection>& c, const std::shared_ptr<std::atomic<bool>>& gone);
    void forget(const connection& c);
    void log_line(const connection& c, const api_request& req, const api_response& res, double seconds);

    boost::asio::io_context& io_;
    leaderboard_api& api_;
    metrics& stats_;
    const http_options options_;
    std::ostream* log_;
    boost::asio::ip::tcp::acceptor acceptor_;
    const std::size_t max_connections_;
    unsigned short port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> paused_{false};
    std::atomic<std::size_t> body_bytes_{0};
    mutable std::mutex mutex_;
    std::map<std::uint64_t, std::shared_ptr<connection>> open_;
    std::map<std::string, std::size_t> per_address_;  // open connections by address_block() of the peer
    std::uint64_t next_id_ = 0;
    std::mutex log_mutex_;
};

} // namespace srv
