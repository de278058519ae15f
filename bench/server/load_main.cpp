// parsec-patrol-load: many concurrent keep-alive clients against a
// leaderboard server on this machine, bounded in requests and in seconds.
//
//   parsec-patrol-load --port N --scenario top|sign-in|name|me|around-me|post
//                      [--connections C] [--requests R] [--seconds S] [--threads T]
//                      [--tokens FILE] [--replays DIR]
//   parsec-patrol-load --fill-data-dir DIR --entries N [--tokens FILE]   (before the server starts)
//   parsec-patrol-load --fill-database URL --entries N [--tokens FILE]
//   parsec-patrol-load --port N --scenario mixed --journal FILE [--replays DIR] [--posters P] ...
//   parsec-patrol-load --audit-database URL --journal FILE
//   parsec-patrol-load --agree-ports P1,P2,... --replay FILE [--within S]
//
// `post` posts each replay of DIR (*.ppr) once. `mixed` signs in, renames,
// posts and reads through one address (a proxy in front of several servers)
// and journals every write; the audit then finds each acknowledged one in
// the database; `--agree-ports` times how soon servers agree after a write.
// Prints requests a second, p50 and p99 latency and the statuses seen. Only
// ever connects to 127.0.0.1. The fill modes write players and entries
// straight into the storage in large transactions, so that reads of the
// board meet a full table; with --tokens they keep the tokens of one player
// in a thousand (at every rank), which `me` and `around-me` then read as.
#include "load_http.hpp"
#include "load_writes.hpp"
#include "server/leaderboard_api.hpp"  // Boost 1.74 needs <utility> before asio's awaitable
#include "server/leaderboard_store.hpp"
#include "server/player_names.hpp"
#include "server/rank_counts.hpp"
#include "server/secrets.hpp"
#include "server/sql_connection.hpp"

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
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <mutex>
#include <thread>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using clock_type = std::chrono::steady_clock;
using load::make_request;

struct load_options {
    unsigned short port = 8787;
    std::string scenario = "top";
    int connections = 64;
    long requests = 100000;
    double seconds = 20;
    int threads = 4;
    std::vector<std::string> tokens;   // of players with entries, for me and around-me
    std::vector<std::string> replays;  // for post, each posted once
};

struct shared_state {
    load_options o;
    std::atomic<long> issued{0};
    std::atomic<std::size_t> next_replay{0};
    clock_type::time_point deadline;
    std::mutex mutex;
    std::vector<double> latencies;  // seconds
    std::map<int, long> statuses;
};

asio::awaitable<void> client(shared_state& s, int index) {
    beast::tcp_stream stream(co_await asio::this_coro::executor);
    co_await stream.async_connect({asio::ip::make_address("127.0.0.1"), s.o.port}, asio::use_awaitable);
    beast::flat_buffer buffer;
    const auto exchange = [&](http::request<http::string_body> req) -> asio::awaitable<http::response<http::string_body>> {
        co_await http::async_write(stream, req, asio::use_awaitable);
        http::response<http::string_body> res;
        co_await http::async_read(stream, buffer, res, asio::use_awaitable);
        co_return res;
    };
    std::string token;
    if (s.o.scenario == "name" || s.o.scenario == "post") {
        const auto res = co_await exchange(make_request("POST", "/v1/players", "", ""));
        token = load::json_field<std::string>(res.body(), "token", "");
    }
    std::vector<double> mine;
    std::map<int, long> statuses;
    for (long k = 0; s.issued++ < s.o.requests && clock_type::now() < s.deadline; ++k) {
        http::request<http::string_body> req;
        if (s.o.scenario == "post") {
            const std::size_t next = s.next_replay++;
            if (next >= s.o.replays.size()) break;
            req = load::post_replay(s.o.replays[next], token);
        } else if (s.o.scenario == "top") req = make_request("GET", "/v1/leaderboards/ranking/top?limit=10", "", "");
        else if (s.o.scenario == "sign-in") req = make_request("POST", "/v1/players", "", "");
        else if (s.o.scenario == "me" || s.o.scenario == "around-me")
            req = make_request("GET", s.o.scenario == "me" ? "/v1/leaderboards/ranking/me"
                                                           : "/v1/leaderboards/ranking/around-me?radius=5",
                               "", s.o.tokens[(index + k * s.o.connections) % s.o.tokens.size()]);
        else req = make_request("PUT", "/v1/players/me/name",
                                "{\"name\":\"Pilot" + std::to_string((index * 7 + k) % 1000) + "\"}", token);
        const auto started = clock_type::now();
        const auto res = co_await exchange(std::move(req));
        mine.push_back(std::chrono::duration<double>(clock_type::now() - started).count());
        ++statuses[static_cast<int>(res.result_int())];
    }
    std::lock_guard lock(s.mutex);
    s.latencies.insert(s.latencies.end(), mine.begin(), mine.end());
    for (const auto& [code, n] : statuses) s.statuses[code] += n;
}

// Whole numbers, but a tenth for rates as low as verified posts'.
std::string rate(double per_second) {
    char text[32];
    std::snprintf(text, sizeof text, per_second < 100 ? "%.1f" : "%.0f", per_second);
    return text;
}

int run_load(const load_options& o) {
    shared_state s;
    s.o = o;
    asio::io_context io(o.threads);
    const auto started = clock_type::now();
    s.deadline = started + std::chrono::duration_cast<clock_type::duration>(std::chrono::duration<double>(o.seconds));
    std::atomic<int> failed{0};
    for (int i = 0; i < o.connections; ++i)
        asio::co_spawn(io, client(s, i), [&](std::exception_ptr e) {
            if (e) ++failed;
        });
    std::vector<std::thread> threads;
    for (int t = 0; t < o.threads; ++t) threads.emplace_back([&] { io.run(); });
    for (auto& t : threads) t.join();
    const double wall = std::chrono::duration<double>(clock_type::now() - started).count();
    auto& l = s.latencies;
    std::sort(l.begin(), l.end());
    const auto pct = [&](double p) { return l.empty() ? 0.0 : l[std::min(l.size() - 1, static_cast<std::size_t>(p * l.size()))]; };
    std::cout << "scenario " << o.scenario << ": " << l.size() << " requests in " << wall << " s over "
              << o.connections << " connections = " << rate(static_cast<double>(l.size()) / wall) << " requests/s, p50 "
              << pct(0.50) * 1000 << " ms, p99 " << pct(0.99) * 1000 << " ms; statuses";
    for (const auto& [code, n] : s.statuses) std::cout << " " << code << "x" << n;
    if (failed) std::cout << "; " << failed << " connections failed";
    std::cout << "\n";
    return failed || l.empty() ? 1 : 0;
}

// Players and entries in transactions of a few thousand rows, with the rank
// counts the store keeps beside them.
int fill(const std::string& url, const std::string& dir, long entries, const std::string& token_file) {
    if (!dir.empty()) std::filesystem::create_directories(dir);
    srv::open_store(url, dir, 1);  // creates or migrates the schema
    auto c = url.empty() ? srv::open_sqlite(dir + "/leaderboard.sqlite3") : srv::open_postgres(url);
    std::ofstream tokens;
    if (!token_file.empty()) tokens.open(token_file);
    constexpr long batch = 2000;
    const std::int64_t stamp = static_cast<std::int64_t>(srv::random_below(1000000)) * 1000000;
    for (long first = 0; first < entries; first += batch) {
        const long last = std::min(entries, first + batch);
        std::string players = "INSERT INTO players (player_id, token_hash, tag, base_name, player_name, created_us) VALUES ";
        std::string board = "INSERT INTO entries (player_id, score, achieved_us, replay_hash, replay) VALUES ";
        // Each entry's run, as a post stores it, so that its run id and version read as a post's do.
        std::string runs = "INSERT INTO runs (run_id, player_id, version, replay, posted_us) VALUES ";
        std::vector<srv::sql_param> run_params;
        std::vector<std::string> ids, names, hashes, replays;
        std::vector<srv::sql_param> player_params, entry_params;
        std::vector<srv::rank_counts::delta> counts;
        for (long i = first; i < last; ++i) {
            ids.push_back(srv::new_player_id());
            const std::string token = srv::new_token();
            if (tokens && i % 1000 == 0) tokens << token << '\n';
            hashes.push_back(srv::sha256_hex(token));
            replays.push_back("filled entry " + ids.back());
        }
        // Values are bound by reference (replays as blobs), so the vectors above stay put from here.
        for (long i = first; i < last; ++i) {
            const std::size_t k = static_cast<std::size_t>(i - first);
            const auto tag = static_cast<std::int64_t>((i / 5000) % 10000);
            const std::string base = "Pilot" + std::to_string(i % 5000);
            const auto p = player_params.size(), e = entry_params.size();
            const auto n = [](std::size_t at) { return "$" + std::to_string(at + 1); };
            players += (k ? ", (" : "(") + n(p) + ", " + n(p + 1) + ", " + n(p + 2) + ", " + n(p + 3) + ", " +
                       n(p + 4) + ", " + n(p + 5) + ")";
            for (srv::sql_param v : {srv::sql_param{ids[k]}, srv::sql_param{hashes[k]}, srv::sql_param{tag},
                                     srv::sql_param{base}, srv::sql_param{srv::tagged_name(base, static_cast<unsigned>(tag))},
                                     srv::sql_param{std::int64_t{i}}})
                player_params.push_back(std::move(v));
            const auto score = static_cast<std::int64_t>(srv::random_below(1000000));
            board += (k ? ", (" : "(") + n(e) + ", " + n(e + 1) + ", " + n(e + 2) + ", " + n(e + 3) + ", " + n(e + 4) + ")";
            entry_params.emplace_back(ids[k]);
            entry_params.emplace_back(score);
            entry_params.emplace_back(stamp + i);
            entry_params.emplace_back(srv::sha256_hex(replays[k]));
            entry_params.emplace_back(srv::sql_blob{replays[k]});
            const auto r = run_params.size();
            runs += (k ? ", (" : "(") + n(r) + ", " + n(r + 1) + ", " + n(r + 2) + ", " + n(r + 3) + ", " + n(r + 4) + ")";
            run_params.emplace_back(srv::sha256_hex(replays[k]));
            run_params.emplace_back(ids[k]);
            run_params.emplace_back(std::string("filled"));
            run_params.emplace_back(srv::sql_blob{replays[k]});
            run_params.emplace_back(stamp + i);
            const auto moved = srv::rank_counts::moved(nullptr, score);
            counts.insert(counts.end(), moved.begin(), moved.end());
        }
        c->begin_write();
        c->query(players, player_params);
        c->query(board, entry_params);
        c->query(runs, run_params);
        srv::rank_counts::apply(*c, std::move(counts));
        c->commit();
    }
    std::cout << "filled " << entries << " entries\n";
    return 0;
}

std::vector<std::string> read_tokens(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    load_options o;
    std::string fill_dir, fill_url, token_file, replay_dir, journal, audit_url, agree_replay;
    std::vector<unsigned short> agree_ports;
    long entries = 0;
    int posters = 8;
    double within = 1.0;
    const std::vector<std::string> args(argv + 1, argv + argc);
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
            else if (a == "--tokens") token_file = v;
            else if (a == "--replays") replay_dir = v;
            else if (a == "--posters") posters = std::clamp(std::stoi(v), 0, 4096);
            else if (a == "--journal") journal = v;
            else if (a == "--audit-database") audit_url = v;
            else if (a == "--replay") agree_replay = v;
            else if (a == "--within") within = std::clamp(std::stod(v), 0.0, 60.0);
            else if (a == "--agree-ports") {
                std::stringstream list(v);
                for (std::string port; std::getline(list, port, ',');)
                    agree_ports.push_back(static_cast<unsigned short>(std::stoi(port)));
            }
            else if (a == "--entries") entries = std::clamp(std::stol(v), 0L, 10'000'000L);
            else throw std::invalid_argument(a);
        } catch (const std::exception&) {
            std::cerr << "parsec-patrol-load: bad option " << a << " " << v << "\n";
            return 2;
        }
    }
    if (args.size() % 2) {
        std::cerr << "parsec-patrol-load: " << args.back() << " needs a value\n";
        return 2;
    }
    try {
        if (!fill_dir.empty() || !fill_url.empty()) return fill(fill_url, fill_dir, entries, token_file);
        if (!audit_url.empty()) return load::run_audit(audit_url, journal);
        if (!agree_ports.empty()) {
            std::ifstream in(agree_replay, std::ios::binary);
            const std::string replay{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            return load::run_agree(agree_ports, replay, within);
        }
        o.replays = load::read_replays(replay_dir);
        if (o.scenario == "mixed") {
            if (journal.empty()) {
                std::cerr << "parsec-patrol-load: mixed keeps its journal in --journal FILE\n";
                return 2;
            }
            return load::run_mixed({o.port, o.connections, o.requests, o.seconds, o.threads, o.replays, posters, journal});
        }
        const std::vector<std::string> scenarios{"top", "sign-in", "name", "me", "around-me", "post"};
        if (std::find(scenarios.begin(), scenarios.end(), o.scenario) == scenarios.end()) {
            std::cerr << "parsec-patrol-load: scenarios are top, sign-in, name, me, around-me, post and mixed\n";
            return 2;
        }
        if (o.scenario == "post" && o.replays.empty()) {
            std::cerr << "parsec-patrol-load: post needs replay files in --replays DIR\n";
            return 2;
        }
        if (o.scenario == "me" || o.scenario == "around-me") {
            o.tokens = read_tokens(token_file);
            if (o.tokens.empty()) {
                std::cerr << "parsec-patrol-load: " << o.scenario << " reads as the players of --tokens FILE\n";
                return 2;
            }
        }
        return run_load(o);
    } catch (const std::exception& e) {
        std::cerr << "parsec-patrol-load: " << e.what() << "\n";
        return 1;
    }
}
