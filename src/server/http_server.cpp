/*
 * Accepts TCP connections, reads HTTP/1.1 requests from them, has the API answer and writes the
 * answers back, all as coroutines on one io_context. The accept loop hands each new socket to
 * admit, which refuses it or registers it and starts serve on a strand of its own; serve loops
 * over the connection's requests and unregisters it at the end. The table of open connections and
 * the counts per address share one mutex, the log has another. Stopping sets a flag the loops look
 * at and posts the closing of sockets to their strands, where a running connection's socket
 * belongs.
 */
#include "server/http_server.hpp"
#include "server/address_block.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <nlohmann/json.hpp>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <limits>
#include <optional>

namespace srv {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// Printable ASCII as it is, the rest as %XX, and long targets cut: a log
// line stays one line whatever a client sends.
std::string loggable(std::string_view text) {
    std::string out;
    // Unsigned, so that a byte such as 0xE9 is formatted as %E9 and not as a negative number
    // widened to eight digits.
    for (unsigned char c : text.substr(0, 200)) {
        // The percent sign is escaped as well, so an escape written here cannot be confused with
        // one the client sent: a space becomes %20, a line feed %0A and % itself %25.
        if (c > 0x20 && c < 0x7F && c != '%') {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    // The cut counts bytes of input, so the result has at most 200 * 3 + 3 = 603 characters.
    if (text.size() > 200) out += "...";
    return out;
}

// Gives a form like 2027-01-04T00:00:00.007Z. gmtime_r fills a local struct, so threads logging at
// the same moment do not overwrite each other's time.
std::string utc_now() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return text;
}

// A preflight is answered here, before any route: an allowed origin gets
// 204 and the CORS headers, any other a refusal without them.
api_response preflight_answer(bool allowed) {
    api_response r;
    r.which = route::preflight;
    if (allowed) {
        r.status = 204;
        // A 204 has no body, and serve leaves Content-Type out when this is empty. The CORS
        // headers are added there too, not here.
        r.content_type.clear();
        return r;
    }
    r.status = 403;
    r.body = nlohmann::json{{"error", "this origin may not call the server"}}.dump();
    return r;
}

// Answers a request that never reaches the API, in the same JSON shape as the refusal of a
// preflight.
api_response transport_error(int status, std::string_view message) {
    api_response r;
    r.status = status;
    r.body = nlohmann::json{{"error", message}}.dump();
    return r;
}

// Bodies held in memory by all connections together stay under a cap: a
// request takes its share before its body is read and gives it back once
// answered.
class body_reservation {
public:
    // Holds a reference to the shared count, so the count must outlive the reservation. Copying is
    // ruled out because two destructors would give the same bytes back twice.
    body_reservation(std::atomic<std::size_t>& used, std::size_t cap) : used_(used), cap_(cap) {}
    ~body_reservation() { used_ -= taken_; }
    body_reservation(const body_reservation&) = delete;
    body_reservation& operator=(const body_reservation&) = delete;

    bool take(std::size_t n) {
        std::size_t now = used_.load();
        do {
            // Testing n against the cap first keeps cap_ - n from wrapping below zero. With a cap
            // of 100 and 70 in use, 30 fits exactly (70 > 70 is false) and 40 does not (70 > 60).
            if (n > cap_ || now > cap_ - n) return false;
        } while (!used_.compare_exchange_weak(now, now + n));
        // Reached only once the exchange has succeeded; a failed exchange reloads now with the
        // current count and the test above runs again, so two requests cannot both take the last
        // bytes.
        taken_ += n;
        return true;
    }

private:
    std::atomic<std::size_t>& used_;
    const std::size_t cap_;
    std::size_t taken_ = 0;
};


// Every value of a header, joined as one list.
std::string joined(const http::request_header<>& head, std::string_view name) {
    // A header sent on two lines, "gzip" and then "br", comes out as "gzip,br", which HTTP treats
    // as the same list.
    std::string out;
    const auto [first, last] = head.equal_range(beast::string_view(name.data(), name.size()));
    for (auto f = first; f != last; ++f) {
        if (!out.empty()) out += ',';
        out += std::string(f->value());
    }
    return out;
}

// The answer to a connection refused at once, written without waiting: a
// client that reads it learns why; one that does not loses nothing more.
void refuse(int fd, connection_refusal why) {
    // A full server is a 503, since the client did nothing to cause it; too many connections from
    // one address is a 429.
    const bool full = why == connection_refusal::server_full;
    const std::string body = full ? R"({"error":"the server has as many connections as it takes; try again shortly"})"
                                  : R"({"error":"too many connections from this address"})";
    const std::string text = std::string(full ? "HTTP/1.1 503 Service Unavailable" : "HTTP/1.1 429 Too Many Requests") +
                             "\r\nContent-Type: application/json\r\nCache-Control: no-store\r\nRetry-After: 1"
                             "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // MSG_DONTWAIT keeps the accept loop from blocking on a slow peer, and MSG_NOSIGNAL keeps one
    // that has already gone from raising SIGPIPE. The descriptor is not closed here: it stays with
    // the caller's socket.
    [[maybe_unused]] const ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    ::shutdown(fd, SHUT_WR);
}

// Shortages of the process or the whole system that pass by themselves, so the accept loop waits
// and tries again instead of giving up.
bool out_of_descriptors(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }

} // namespace

// Derives the cap from the soft descriptor limit, keeping some back for other uses: a limit of
// 1024 with 64 reserved gives 960.
std::size_t default_max_connections(std::size_t reserved) {
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0) return 1024;
    const rlim_t limit = files.rlim_cur == RLIM_INFINITY ? rlim_t{1} << 20 : std::min<rlim_t>(files.rlim_cur, rlim_t{1} << 20);
    // The comparison also keeps the unsigned subtraction from wrapping. A limit of 70 with 64
    // reserved fails 70 > 80 and gives the floor of 16.
    return limit > reserved + 16 ? static_cast<std::size_t>(limit) - reserved : 16;
}

// Shared by the table of open connections, the serve coroutine and handlers still queued on the
// strand; the socket closes at the latest when the last of them lets go.
struct http_server::connection {
    explicit connection(tcp::socket s) : stream(std::move(s)) {}
    beast::tcp_stream stream;
    asio::ip::address peer;
    std::string remote;  // the peer's address as text
    std::string block;   // what its connections are counted by (an IPv6 peer's /64)
    // The key in open_, given out by admit only when the connection is accepted.
    std::uint64_t id = 0;
    bool idle = true;  // touched only on the connection's strand
};

http_server::http_server(asio::io_context& io, leaderboard_api& api, metrics& stats, http_options options,
                         std::ostream* log)
    : io_(io), api_(api), stats_(stats), options_(std::move(options)), log_(log), acceptor_(asio::make_strand(io)),
      max_connections_(options_.max_connections ? options_.max_connections : default_max_connections(64)) {
    // Both gauges capture this, so the metrics object must not read them once the server is
    // destroyed.
    stats_.set_connection_gauges([this] { return open_connections(); }, [this] { return accepts_paused(); });
}

http_server::~http_server() = default;

// Throws when the address does not parse or the port cannot be bound, before any coroutine is
// started.
void http_server::start() {
    const tcp::endpoint at(asio::ip::make_address(options_.listen), options_.port);
    // Opened close-on-exec, so that no child of the server keeps the port.
    const int fd = ::socket(at.protocol().family(), SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) throw boost::system::system_error(errno, boost::system::system_category(), "socket");
    // From here the acceptor owns the descriptor and closes it if a later step throws.
    acceptor_.assign(at.protocol(), fd);
    acceptor_.set_option(asio::socket_base::reuse_address(true));
    acceptor_.bind(at);
    acceptor_.listen(asio::socket_base::max_listen_connections);
    // The accept loop calls accept4 on this descriptor itself and relies on it failing, not
    // blocking, when nothing is waiting.
    acceptor_.non_blocking(true);
    // Read back from the socket because with a configured port of 0 the system picks one.
    port_ = acceptor_.local_endpoint().port();
    asio::co_spawn(acceptor_.get_executor(), accept_loop(), asio::detached);
}

// Lets requests in progress finish. The flag is set before anything is posted, so a connection
// that is busy when its handler runs finds the flag at the end of its answer and closes by itself.
void http_server::stop() {
    stopping_ = true;
    asio::post(acceptor_.get_executor(), [this] {
        beast::error_code ignored;
        acceptor_.close(ignored);
    });
    std::lock_guard lock(mutex_);
    for (auto& [id, c] : open_) {
        // The handler holds its own shared_ptr, so the connection is still there when it runs,
        // even if serve has ended and forget has taken it out of the table.
        asio::post(c->stream.get_executor(), [c] {
            if (c->idle) c->stream.socket().close();
        });
    }
}

// Closes busy connections too: their pending reads and writes fail, serve leaves its loop, and
// each drops out of the table through forget. The closing is only posted here, so connections may
// still be open on return.
void http_server::close_all() {
    std::lock_guard lock(mutex_);
    for (auto& [id, c] : open_) {
        asio::post(c->stream.get_executor(), [c] {
            beast::error_code ignored;
            c->stream.socket().close(ignored);
        });
    }
}

std::size_t http_server::open_connections() const {
    std::lock_guard lock(mutex_);
    return open_.size();
}

asio::awaitable<void> http_server::accept_loop() {
    asio::steady_timer pause(acceptor_.get_executor());
    while (!stopping_) {
        beast::error_code ec;
        co_await acceptor_.async_wait(tcp::acceptor::wait_read, asio::redirect_error(asio::use_awaitable, ec));
        // Closing the acceptor in stop ends the wait with operation_aborted.
        if (stopping_ || ec == asio::error::operation_aborted) break;
        // accept4 rather than Asio's accept: the socket is close-on-exec
        // from its first moment, and running out of descriptors is seen.
        for (int taken = 0; taken < 64 && !stopping_; ++taken) {
            sockaddr_storage address{};
            socklen_t length = sizeof address;
            const int fd = ::accept4(acceptor_.native_handle(), reinterpret_cast<sockaddr*>(&address), &length,
                                     SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd >= 0) {
                // The exchange lets only the first success after a pause write the line.
                if (paused_.exchange(false) && log_) {
                    std::lock_guard lock(log_mutex_);
                    *log_ << utc_now() << " accepting connections again\n" << std::flush;
                }
                tcp::endpoint peer;
                // Rebuilds an Asio endpoint from the raw address; the copy and the size are both
                // held to the endpoint's capacity, since resize throws beyond it.
                std::memcpy(peer.data(), &address, std::min<std::size_t>(length, peer.capacity()));
                peer.resize(std::min<std::size_t>(length, peer.capacity()));
                admit(fd, peer);
                continue;
            }
            const int error = errno;
            // These concern one connection, such as a client that gave up in the backlog, or an
            // interrupted call; the next one may be fine. Each still counts as one of the 64
            // tries.
            if (error == EINTR || error == ECONNABORTED || error == EPROTO) continue;
            if (out_of_descriptors(error)) {
                // The waiting connection stays in the backlog: taking it again
                // at once would spin. Paused, it waits for a descriptor to free.
                stats_.record_accept_pause();
                // The metric above counts every failed try, but the log gets one line for each
                // pause, however long it lasts.
                if (!paused_.exchange(true) && log_) {
                    std::lock_guard lock(log_mutex_);
                    *log_ << utc_now() << " out of file descriptors (" << std::strerror(error)
                          << "): accepting paused, tried again every 100 ms\n"
                          << std::flush;
                }
                pause.expires_after(std::chrono::milliseconds(100));
                co_await pause.async_wait(asio::redirect_error(asio::use_awaitable, ec));
            }
            break;  // nothing more waiting, or paused
        }
    }
}

// Takes over the descriptor: on every path it is either closed or owned by a connection.
void http_server::admit(int fd, const tcp::endpoint& peer) {
    tcp::socket socket(asio::make_strand(io_));
    beast::error_code ec;
    socket.assign(peer.protocol(), fd, ec);
    if (ec) {
        ::close(fd);
        return;
    }
    auto c = std::make_shared<connection>(std::move(socket));
    c->peer = plain_address(peer.address());
    c->remote = c->peer.to_string();
    c->block = address_block(c->peer);
    // A proxy brings many clients over one address, so the cap per address does not apply to it;
    // the cap on all connections still does.
    const bool proxy = options_.proxies.trusts(c->peer);
    std::optional<connection_refusal> refused;
    {
        // Count and entry change under the same lock that forget takes from other strands, so the
        // caps are tested against a table and counts that agree.
        std::lock_guard lock(mutex_);
        const auto mine = per_address_.find(c->block);
        if (open_.size() >= max_connections_) refused = connection_refusal::server_full;
        else if (!proxy && mine != per_address_.end() && mine->second >= options_.max_connections_per_address)
            refused = connection_refusal::address_full;
        if (!refused) {
            c->id = next_id_++;
            open_.emplace(c->id, c);
            ++per_address_[c->block];
        }
    }
    if (refused) {
        // A refused connection was never entered in the table, so there is nothing to forget.
        stats_.record_connection_refused(*refused);
        refuse(c->stream.socket().native_handle(), *refused);
        return;  // closed as `c` goes
    }
    asio::co_spawn(c->stream.get_executor(), serve(c), asio::detached);
}

// Undoes what admit registered, once for each connection. Removing a count that reaches zero keeps
// the map no larger than the set of addresses now connected.
void http_server::forget(const connection& c) {
    std::lock_guard lock(mutex_);
    open_.erase(c.id);
    const auto mine = per_address_.find(c.block);
    if (mine != per_address_.end() && --mine->second == 0) per_address_.erase(mine);
}

// While a replay is checked nothing else is read from its connection: a
// hang-up (end of stream or reset) seen meanwhile stops the check.
void http_server::watch_for_hangup(const std::shared_ptr<connection>& c,
                                   const std::shared_ptr<std::atomic<bool>>& gone) {
    c->stream.socket().async_wait(tcp::socket::wait_read, [c, gone](const beast::error_code& ec) {
        if (ec) return;  // the answer came first
        char byte;
        // MSG_PEEK leaves the byte in the socket, where serve will read it as the start of the
        // next request. A result of 0 means the peer has ended its side; EAGAIN and EINTR say
        // nothing about it.
        const ssize_t n = ::recv(c->stream.socket().native_handle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) gone->store(true);
        // Bytes of a next request wait for their turn.
    });
}

// Handles one request for each turn of the loop. A break leads to the closing steps at the end; an
// error that can be explained sets res and falls through to the common writing code.
asio::awaitable<void> http_server::serve(std::shared_ptr<connection> c) {
    beast::flat_buffer buffer;
    for (;;) {
        // Set before the flag is tested: either this test sees the stop, or the handler stop
        // posted finds the connection idle and closes it.
        c->idle = true;
        if (stopping_) break;
        beast::error_code ec;
        // Bytes left in the buffer belong to a request the client sent ahead, so there is nothing
        // to wait for.
        if (buffer.size() == 0) {
            // Idle until the next request's first byte.
            c->stream.expires_after(options_.idle_timeout);
            const std::size_t n = co_await c->stream.async_read_some(buffer.prepare(4096),
                                                                     asio::redirect_error(asio::use_awaitable, ec));
            buffer.commit(n);
            if (ec) break;  // closed, reset or idle too long
        }
        c->idle = false;
        // The reading deadlines count from the first byte, so a client cannot stretch them by
        // sending slowly. The time logged counts from the end of the header.
        const auto arrived = std::chrono::steady_clock::now();
        http::request_parser<http::empty_body> head;
        head.header_limit(static_cast<std::uint32_t>(options_.max_header_bytes));
        // Without this the parser's built-in limit would reject a long declared body while reading
        // the header, before the route is known.
        head.body_limit(std::numeric_limits<std::uint64_t>::max());  // the route's limit comes next
        c->stream.expires_at(std::min(arrived + options_.header_timeout, arrived + options_.request_timeout));
        co_await http::async_read_header(c->stream, buffer, head, asio::redirect_error(asio::use_awaitable, ec));
        const auto started = std::chrono::steady_clock::now();
        api_request req;
        api_response res;
        bool keep_alive = false;
        bool body_read = false;  // when not, the client may still be sending
        std::string origin;      // a browser page's, when it sent one
        bool preflight = false;  // a browser asking whether it may call
        // Lives for one turn of the loop, so the share is held until the answer has been written.
        body_reservation reservation(body_bytes_, options_.max_body_memory);
        // The peer has gone or run out of time, so no answer is tried.
        if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
            ec == asio::error::operation_aborted || ec == asio::error::connection_reset ||
            ec == asio::error::bad_descriptor || ec == asio::error::eof) {
            break;
        } else if (ec) {
            res = transport_error(ec == http::error::header_limit ? 431 : 400,
                                  ec == http::error::header_limit ? "the request's header is too large"
                                                                  : "the request is not valid HTTP/1.1");
        } else {
            req.method = std::string(head.get().method_string());
            req.target = std::string(head.get().target());
            req.authorization = std::string(head.get()[http::field::authorization]);
            req.accept_encoding = joined(head.get(), "Accept-Encoding");
            req.if_none_match = joined(head.get(), "If-None-Match");
            // Without proxies the forwarding headers are ignored, as any client could write what
            // it likes into them.
            req.remote = options_.proxies.empty()
                             ? c->remote
                             : options_.proxies.client_address(c->peer, joined(head.get(), "X-Forwarded-For"),
                                                               joined(head.get(), "Forwarded"));
            origin = std::string(head.get()[http::field::origin]);
            preflight = req.method == "OPTIONS" && !origin.empty() &&
                        head.get().find(http::field::access_control_request_method) != head.get().end();
            const bool continue_asked = beast::iequals(head.get()[http::field::expect], "100-continue");
            const std::size_t limit = api_.body_limit(req.method, req.target);
            const auto declared = head.content_length();
            // Takes over the header already parsed; head must not be used after this, which is why
            // its fields were copied out above.
            http::request_parser<http::string_body> full(std::move(head));
            full.body_limit(limit);
            bool busy = false;
            if (declared && *declared > limit) {
                ec = http::error::body_limit;  // refused before a byte of it is read
            } else if (!reservation.take(declared ? static_cast<std::size_t>(*declared) : limit)) {
                busy = true;
            } else if (continue_asked && !full.is_done()) {
                http::response<http::empty_body> go_on{http::status::continue_, 11};
                co_await http::async_write(c->stream, go_on, asio::redirect_error(asio::use_awaitable, ec));
            }
            if (!ec && !busy && !full.is_done()) {
                c->stream.expires_at(arrived + options_.request_timeout);
                co_await http::async_read(c->stream, buffer, full, asio::redirect_error(asio::use_awaitable, ec));
            }
            if (busy) {
                res = transport_error(503, "the server is busy; try again shortly");
                res.retry_after = 1;
            } else if (ec == http::error::body_limit) {
                res = transport_error(413, "the body is too large");
            } else if (ec == beast::error::timeout || ec == http::error::end_of_stream || ec == asio::error::eof ||
                       ec == asio::error::connection_reset) {
                break;
            } else if (ec) {
                res = transport_error(400, "the request is not valid HTTP/1.1");
            } else {
                // Set only after a full read. After an error the start of the next request is
                // unknown, so the connection ends.
                keep_alive = full.get().keep_alive();
                body_read = true;
                req.body = std::move(full.get().body());
                const std::string client = req.remote;
                if (preflight) {
                    res = preflight_answer(options_.cors.allows(origin));
                } else if (api_.checks_replay(req.method, req.target)) {
                    // Shared with the waiting handler, which may run after the request object has
                    // gone.
                    req.gone = std::make_shared<std::atomic<bool>>(false);
                    watch_for_hangup(c, req.gone);
                    res = co_await api_.handle(std::move(req));
                    beast::error_code ignored;
                    // Ends the wait for a hang-up, so that it does not linger on the socket into
                    // the next request.
                    c->stream.socket().cancel(ignored);
                } else {
                    res = co_await api_.handle(std::move(req));
                }
                // The request was moved into handle, so the fields that the HEAD test and the log
                // line need are filled in again. Only the body was moved out of full.
                req.method = std::string(full.get().method_string());
                req.target = std::string(full.get().target());
                req.remote = client;
            }
        }
        // Tells the client that the connection ends when a stop came while the request was being
        // answered.
        keep_alive = keep_alive && !stopping_;

        http::response<http::string_body> out{static_cast<http::status>(res.status), 11};
        out.set(http::field::server, "parsec-patrol-server");
        if (!res.content_type.empty()) out.set(http::field::content_type, res.content_type);
        out.set(http::field::cache_control, res.cache_control);
        for (const auto& [name, value] : res.headers) out.set(name, value);
        if (res.retry_after > 0) out.set(http::field::retry_after, std::to_string(res.retry_after));
        if (res.ask_for_token) out.set(http::field::www_authenticate, "Bearer");
        if (!res.allow.empty()) out.set(http::field::allow, res.allow);
        if (options_.cors.allows(origin)) {
            for (const auto& [name, value] : options_.cors.headers(origin, preflight)) out.set(name, value);
        }
        // Added for refused origins too: the answer depends on Origin, and a cache must not give
        // one page's answer to another.
        if (!origin.empty()) {
            // Copied to a string because set replaces the field that the view points into.
            const std::string before(out[http::field::vary]);
            out.set(http::field::vary, before.empty() ? "Origin" : before + ", Origin");
        }
        out.body() = std::move(res.body);
        out.keep_alive(keep_alive);
        out.prepare_payload();
        if (req.method == "HEAD") {
            // The length the GET would have, and no body.
            const std::size_t length = out.body().size();
            out.body().clear();
            out.content_length(length);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        stats_.record_request(res.which, res.status, seconds);
        log_line(*c, req, res, seconds);
        // The reading deadline may have passed while the answer was worked out, so writing gets a
        // fresh one.
        c->stream.expires_after(options_.request_timeout);
        co_await http::async_write(c->stream, out, asio::redirect_error(asio::use_awaitable, ec));
        if (ec) break;
        if (!keep_alive) {
            // Needed only when part of the request may still be on its way; closing with unread
            // data can reset the connection and lose the answer.
            if (!body_read) co_await drain(*c);
            break;
        }
    }
    beast::error_code ignored;
    c->stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
    c->stream.socket().close(ignored);
    forget(*c);
}

// After an answer that ends the connection, the client may still be
// sending (a body too large to read): its data is read and dropped, within
// the request's time and a bounded count of bytes, so that it can read the
// answer instead of meeting a reset connection.
asio::awaitable<void> http_server::drain(connection& c) {
    beast::error_code ec;
    // Marks the end of the answer, so the client can stop waiting for more while its own data is
    // still being read.
    c.stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    c.stream.expires_after(options_.request_timeout);
    std::vector<char> sink(64 * 1024);
    std::size_t dropped = 0;
    // Ends when the client closes, the time runs out or 16 MiB have gone by. The count is tested
    // before each read, so the total may pass that by less than one 64 KiB buffer.
    while (!ec && dropped < 16 * 1024 * 1024) {
        dropped += co_await c.stream.async_read_some(asio::buffer(sink), asio::redirect_error(asio::use_awaitable, ec));
    }
}

void http_server::log_line(const connection& c, const api_request& req, const api_response& res, double seconds) {
    if (!log_) return;
    char timing[32];
    std::snprintf(timing, sizeof timing, "%.3fms", seconds * 1000);
    // Never the authorization header, a body or the query string: no token
    // reaches the log, even one a client put in a URL.
    const std::string_view path = std::string_view(req.target).substr(0, req.target.find('?'));
    // Behind a proxy both addresses appear, as "client via peer". After a header that could not be
    // parsed req.remote is empty, and the connection's own address is used.
    const std::string client = req.remote.empty() || req.remote == c.remote ? c.remote : req.remote + " via " + c.remote;
    // A dash stands in for an empty method or path, so the fields keep their places in the line.
    std::string line = utc_now() + " " + client + " " + (req.method.empty() ? "-" : loggable(req.method)) + " " +
                       (path.empty() ? "-" : loggable(path)) + " " + std::to_string(res.status) + " " + timing;
    if (!res.player_id.empty()) line += " player=" + res.player_id;
    line += '\n';
    // The line is put together before the lock is taken, so connections on other threads wait only
    // for the write and lines do not mix.
    std::lock_guard lock(log_mutex_);
    *log_ << line << std::flush;
}

} // namespace srv
