// parsec-patrol-load: many concurrent keep-alive clients against a
// leaderboard server on this machine, bounded in requests and in seconds.
//
//   parsec-patrol-load --port N --scenario top|sign-in|name [--connections C]
//                      [--requests R] [--seconds S] [--threads T]
//   parsec-patrol-load --fill-data-dir DIR --entries N     (before the server starts)
//   parsec-patrol-load --fill-database URL --entries N
//
// Prints requests a second, p50 and p99 latency and the statuses seen. Only
// ever connects to 127.0.0.1. The fill modes write players and entries
// straight into the storage, so that reads of the board meet a full table.
#include "server/leaderboard_api.hpp"  // Boost 1.74 needs <utility> before asio's awaitable
#include "server/leaderboard_store.hpp"
#include "server/player_names.hpp"
#include "server/secrets.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using clock_type = std::chrono::steady_clock;

struct load_options {
    unsigned short port = 8787;
    std::string scenario = "top";
    int connections = 64;
    long requests = 100000;
    double seconds = 20;
    int threads = 4;
};

// Shared by all clients of one run. The options and the deadline are set before any client starts
// and only read afterwards, issued is atomic, and the mutex guards latencies and statuses while
// clients are running.
struct shared_state {
    load_options o;
    std::atomic<long> issued{0};
    clock_type::time_point deadline;
    std::mutex mutex;
    std::vector<double> latencies;  // seconds
    std::map<int, long> statuses;
};

// Builds an HTTP/1.1 request; an empty token or body leaves out the header that belongs to it.
http::request<http::string_body> make_request(const std::string& method, const std::string& target,
                                              const std::string& body, const std::string& token) {
    http::request<http::string_body> req{http::string_to_verb(method), target, 11};
    req.set(http::field::host, "127.0.0.1");
    if (!token.empty()) req.set(http::field::authorization, "Bearer " + token);
    if (!body.empty()) req.set(http::field::content_type, "application/json");
    req.body() = body;
    req.keep_alive(true);
    // Must follow the body, because it derives Content-Length from it.
    req.prepare_payload();
    return req;
}

// One connection that sends its requests one after another, each waiting for the previous
// response. An exception leaves before the merge at the end, so a failed client adds no figures to
// the totals and is counted by the handler in run_load.
asio::awaitable<void> client(shared_state& s, int index) {
    beast::tcp_stream stream(co_await asio::this_coro::executor);
    co_await stream.async_connect({asio::ip::make_address("127.0.0.1"), s.o.port}, asio::use_awaitable);
    // Lives as long as the connection, because a read may take in bytes beyond the current
    // response and the next read has to find them.
    beast::flat_buffer buffer;
    // Takes the request by value, so it stays in this coroutine's frame until the write has
    // finished.
    const auto exchange = [&](http::request<http::string_body> req) -> asio::awaitable<http::response<http::string_body>> {
        co_await http::async_write(stream, req, asio::use_awaitable);
        http::response<http::string_body> res;
        co_await http::async_read(stream, buffer, res, asio::use_awaitable);
        co_return res;
    };
    std::string token;
    // Renaming needs a player, so this client signs up first; that request is in neither the
    // latencies nor the request limit.
    if (s.o.scenario == "name") {
        const auto res = co_await exchange(make_request("POST", "/v1/players", "", ""));
        // Bad JSON gives a discarded value instead of throwing, but value() then throws because it
        // isn't an object, and the client counts as failed. An object without a token gives an
        // empty string, and the requests then go out without an Authorization header.
        token = nlohmann::json::parse(res.body(), nullptr, false).value("token", "");
    }
    // Collected per client, so the shared lock is taken once at the end and not for every request.
    std::vector<double> mine;
    std::map<int, long> statuses;
    // Each client draws a ticket from the shared counter: with a limit of 100000, tickets 0 to
    // 99999 send a request. Clients that stop have also drawn one, so issued can end above the
    // limit and the report counts latencies instead. The deadline is checked only before sending,
    // so a request under way is still completed.
    for (long k = 0; s.issued++ < s.o.requests && clock_type::now() < s.deadline; ++k) {
        http::request<http::string_body> req;
        // In the name scenario k makes successive names of a client differ: client 3 at k = 5
        // sends (21 + 5) % 1000, which is Pilot26.
        if (s.o.scenario == "top") req = make_request("GET", "/v1/leaderboards/ranking/top?limit=10", "", "");
        else if (s.o.scenario == "sign-in") req = make_request("POST", "/v1/players", "", "");
        else req = make_request("PUT", "/v1/players/me/name",
                                "{\"name\":\"Pilot" + std::to_string((index * 7 + k) % 1000) + "\"}", token);
        // Read after the request is built, so the latency covers only writing it and receiving the
        // response.
        const auto started = clock_type::now();
        const auto res = co_await exchange(std::move(req));
        mine.push_back(std::chrono::duration<double>(clock_type::now() - started).count());
        // Error statuses are counted like any other, and their times are among the latencies.
        ++statuses[static_cast<int>(res.result_int())];
    }
    // No co_await may come between here and the end: a coroutine suspended with the lock held
    // could resume on another thread.
    std::lock_guard lock(s.mutex);
    s.latencies.insert(s.latencies.end(), mine.begin(), mine.end());
    for (const auto& [code, n] : statuses) s.statuses[code] += n;
}

// Queues all clients, runs them on the threads and reports once the last thread has joined. s
// lives on this stack frame and the clients hold references to it, so the joins must come before
// it goes away.
int run_load(const load_options& o) {
    shared_state s;
    s.o = o;
    asio::io_context io(o.threads);
    const auto started = clock_type::now();
    // Has to be set before the clients are spawned, as they read it without a lock.
    s.deadline = started + std::chrono::duration_cast<clock_type::duration>(std::chrono::duration<double>(o.seconds));
    std::atomic<int> failed{0};
    // The clients are queued before any thread calls run, which would return at once if it found
    // no work. The handler receives a null pointer from a client that ended normally.
    for (int i = 0; i < o.connections; ++i)
        asio::co_spawn(io, client(s, i), [&](std::exception_ptr e) {
            if (e) ++failed;
        });
    std::vector<std::thread> threads;
    for (int t = 0; t < o.threads; ++t) threads.emplace_back([&] { io.run(); });
    for (auto& t : threads) t.join();
    // Includes connecting and, in the name scenario, signing up, so the rate is slightly below
    // that of the measured requests alone.
    const double wall = std::chrono::duration<double>(clock_type::now() - started).count();
    auto& l = s.latencies;
    std::sort(l.begin(), l.end());
    // Expects l to be sorted. The index is held to the last element and an empty list gives 0: of
    // 1000 latencies, p50 is the one at index 500.
    const auto pct = [&](double p) { return l.empty() ? 0.0 : l[std::min(l.size() - 1, static_cast<std::size_t>(p * l.size()))]; };
    std::cout << "scenario " << o.scenario << ": " << l.size() << " requests in " << wall << " s over "
              << o.connections << " connections = " << static_cast<long>(l.size() / wall) << " requests/s, p50 "
              << pct(0.50) * 1000 << " ms, p99 " << pct(0.99) * 1000 << " ms; statuses";
    for (const auto& [code, n] : s.statuses) std::cout << " " << code << "x" << n;
    if (failed) std::cout << "; " << failed << " connections failed";
    std::cout << "\n";
    // A single failed connection, or no completed request at all, makes the exit code 1.
    return failed || l.empty() ? 1 : 0;
}

// Fills the store directly, with one new player for each entry. The player has to be created
// first, since the rename and the score refer to its id.
int fill(const std::string& url, const std::string& dir, long entries) {
    if (!dir.empty()) std::filesystem::create_directories(dir);
    auto store = srv::open_store(url, dir, 1);
    for (long i = 0; i < entries; ++i) {
        const std::string id = srv::new_player_id();
        // Only the hash of the token is handed to the store; the token itself is not kept.
        store->create_player(id, srv::sha256_hex(srv::new_token()), srv::random_tag());
        // Names repeat after 5000 entries: entry 5000 is Pilot0 again, under another id.
        store->rename_player(id, "Pilot" + std::to_string(i % 5000));
        // Contains the id, so the text and its hash differ from player to player.
        const std::string replay = "filled entry " + id;
        store->post_score(id, static_cast<std::int64_t>(srv::random_below(1000000)), replay, srv::sha256_hex(replay), i);
    }
    std::cout << "filled " << entries << " entries\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    load_options o;
    std::string fill_dir, fill_url;
    long entries = 0;
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Reads options in pairs. With an odd count the last argument is left over and reported after
    // the loop, so a bad pair before it is reported first.
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        const std::string& a = args[i];
        const std::string& v = args[i + 1];
        try {
            if (a == "--port") o.port = static_cast<unsigned short>(std::stoi(v));
            else if (a == "--scenario") o.scenario = v;
            else if (a == "--connections") o.connections = std::clamp(std::stoi(v), 1, 4096);
            else if (a == "--requests") o.requests = std::clamp(std::stol(v), 1L, 100'000'000L);
            else if (a == "--seconds") o.seconds = std::clamp(std::stod(v), 0.1, 600.0);
            else if (a == "--threads") o.threads = std::clamp(std::stoi(v), 1, 64);
            else if (a == "--fill-data-dir") fill_dir = v;
            else if (a == "--fill-database") fill_url = v;
            else if (a == "--entries") entries = std::clamp(std::stol(v), 0L, 10'000'000L);
            else throw std::invalid_argument(a);
        } catch (const std::exception&) {
            // Reached by unknown options as well as by values that aren't numbers or are out of
            // range for their type.
            std::cerr << "parsec-patrol-load: bad option " << a << " " << v << "\n";
            return 2;
        }
    }
    if (args.size() % 2) {
        std::cerr << "parsec-patrol-load: " << args.back() << " needs a value\n";
        return 2;
    }
    try {
        // Filling takes precedence: given either target, no load is run and the scenario isn't
        // looked at.
        if (!fill_dir.empty() || !fill_url.empty()) return fill(fill_url, fill_dir, entries);
        // Checked here because the client treats any scenario other than top and sign-in as a
        // rename.
        if (o.scenario != "top" && o.scenario != "sign-in" && o.scenario != "name") {
            std::cerr << "parsec-patrol-load: scenarios are top, sign-in and name\n";
            return 2;
        }
        return run_load(o);
    } catch (const std::exception& e) {
        std::cerr << "parsec-patrol-load: " << e.what() << "\n";
        return 1;
    }
}
