#pragma once
// HTTP/1.1 over Boost.Beast, one coroutine per connection, keep-alive.
// Bounded per connection: header size, body size (chosen by route), the time
// a request may take to arrive; bounded overall: the number of connections
// and the bytes of bodies held in memory at once.
// stop() closes the listener and idle connections at once and lets requests
// in flight finish and be answered.
#include "server/cors.hpp"
#include "server/leaderboard_api.hpp"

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
    std::chrono::seconds request_timeout{20};  // from waiting for a request to its last byte
    std::size_t max_connections = 4096;
    std::size_t max_header_bytes = 8192;
    std::size_t max_body_memory = 256u << 20;  // request bodies held at once, all connections together
    cors_policy cors;  // the browser pages' origins that may call
};

class http_server {
public:
    // `log` gets one line per request; nothing when null.
    http_server(boost::asio::io_context& io, leaderboard_api& api, metrics& stats, http_options options,
                std::ostream* log);
    ~http_server();

    // Binds and starts accepting; throws when the address cannot be bound.
    void start();
    void stop();
    unsigned short port() const { return port_; }

private:
    struct connection;
    boost::asio::awaitable<void> accept_loop();
    boost::asio::awaitable<void> serve(std::shared_ptr<connection> c);
    boost::asio::awaitable<void> drain(connection& c);
    void log_line(const connection& c, const api_request& req, const api_response& res, double seconds);

    boost::asio::io_context& io_;
    leaderboard_api& api_;
    metrics& stats_;
    const http_options options_;
    std::ostream* log_;
    boost::asio::ip::tcp::acceptor acceptor_;
    unsigned short port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> body_bytes_{0};
    std::mutex mutex_;
    std::map<std::uint64_t, std::shared_ptr<connection>> open_;
    std::uint64_t next_id_ = 0;
    std::mutex log_mutex_;
};

} // namespace srv
