/*
 * Drives a game server with mixed HTTP traffic, then checks that what it acknowledged was kept and
 * that several servers agree. In the mixed run, coroutine clients share one state object: they
 * journal a line with a question mark before a name or score goes out and a plain line once it is
 * answered with 200, and add in their own counts at the end. The audit reads that journal into one
 * record per player and compares it with the database, so it needs a journal that a mixed run has
 * written. The agreement check stands alone and uses blocking calls.
 */
#include "load_writes.hpp"

#include "load_http.hpp"
#include "server/secrets.hpp"
#include "server/sql_connection.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

namespace load {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using clock_type = std::chrono::steady_clock;
using response = http::response<http::string_body>;

// One client's keep-alive connection, made again after a failure.
class link {
public:
    link(asio::any_io_executor ex, unsigned short port) : ex_(std::move(ex)), port_(port) {}

    // Gives the answer, or nothing after any exception. A failed request is not sent again here,
    // so the caller counts it as one failure and the next call connects afresh.
    asio::awaitable<std::optional<response>> send(http::request<http::string_body> req) {
        std::optional<response> out;
        try {
            if (!stream_) {
                stream_.emplace(ex_);
                co_await stream_->async_connect({asio::ip::make_address("127.0.0.1"), port_}, asio::use_awaitable);
            }
            stream_->expires_after(std::chrono::seconds(60));
            co_await http::async_write(*stream_, req, asio::use_awaitable);
            response res;
            co_await http::async_read(*stream_, buffer_, res, asio::use_awaitable);
            stream_->expires_never();
            // When the server is closing the connection, dropping the stream makes the next call
            // open a new one instead of writing to a dead one.
            if (!res.keep_alive()) stream_.reset();
            out = std::move(res);
        } catch (const std::exception&) {
            stream_.reset();
            // Bytes left from the broken connection would otherwise be parsed as the start of the
            // next answer.
            buffer_.clear();
        }
        co_return out;
    }

private:
    asio::any_io_executor ex_;
    unsigned short port_;
    std::optional<beast::tcp_stream> stream_;
    beast::flat_buffer buffer_;
};

// Shared by the clients on all threads: the two counters are atomic, while the mutex guards the
// journal and the totals. It must outlive the coroutines, which hold it by reference.
struct mixed_state {
    mixed_options o;
    clock_type::time_point deadline;
    std::atomic<long> issued{0};
    std::atomic<std::size_t> next_replay{0};
    std::mutex mutex;
    std::ofstream journal;
    std::map<std::string, long> acknowledged;  // by kind of write
    std::map<int, long> statuses;              // 0: no answer
    std::vector<int> failures;                 // by client

    // The lock keeps lines whole. Lines of different clients mix, but those of one player stay in
    // order, because its client waits for each answer before going on. Flushing hands each line to
    // the system before the request that follows it.
    void note(const std::string& line) {
        std::lock_guard lock(mutex);
        journal << line << '\n';
        journal.flush();
    }
};

// A refusal such as 404 is still an answer and does not count; 503 or no answer does.
bool failed(const std::optional<response>& r) { return !r || r->result_int() >= 500; }

asio::awaitable<void> mixed_client(mixed_state& s, int index) {
    link conn(co_await asio::this_coro::executor, s.o.port);
    std::string id, token;
    std::map<std::string, long> acked;
    std::map<int, long> statuses;
    int failures = 0;
    const bool poster = index < s.o.posters;
    // The turn number picks the request, in rounds of eight: 1 reads the own rank, 2 sets a name,
    // 3 may post a replay, 5 signs in, and the others read the top list. Turn 0 signs in, as there
    // is no token yet.
    for (long k = 0; s.issued++ < s.o.requests && clock_type::now() < s.deadline; ++k) {
        std::optional<response> res;
        std::string kind;
        const int op = static_cast<int>(k % 8);
        // Turn 5 replaces id and token, so later writes belong to the new player and the old one's
        // journal entries are complete.
        if (token.empty() || op == 5) {
            kind = "sign-in";
            res = co_await conn.send(make_request("POST", "/v1/players", "", ""));
            if (res && res->result_int() == 200) {
                id = json_field<std::string>(res->body(), "player_id", "");
                token = json_field<std::string>(res->body(), "token", "");
                // A sign-in has no line before it is sent: without an answer there is no token to
                // look the player up by.
                s.note("player " + id + " " + token);
            }
        } else if (op == 2) {
            kind = "name";
            const std::string name = "P" + std::to_string(index) + "n" + std::to_string(k);
            // Written before sending, so that a name stored just before the server died is known
            // to the audit even though no answer came.
            s.note("name? " + id + " " + name);
            res = co_await conn.send(make_request("PUT", "/v1/players/me/name", "{\"name\":\"" + name + "\"}", token));
            if (res && res->result_int() == 200) s.note("name " + id + " " + name);
        } else if (op == 3 && poster && s.next_replay < s.o.replays.size()) {
            const std::size_t next = s.next_replay++;
            // Two clients can both pass the test above with one replay left; the counter gives
            // them different numbers, and the one past the end sends nothing.
            if (next >= s.o.replays.size()) continue;
            kind = "score";
            s.note("post? " + id);
            res = co_await conn.send(post_replay(s.o.replays[next], token));
            if (res && res->result_int() == 200)
                s.note("score " + id + " " + std::to_string(json_field<std::int64_t>(res->body(), "score", 0)));
        } else if (op == 1) {
            res = co_await conn.send(make_request("GET", "/v1/leaderboards/ranking/me", "", token));
        } else {
            res = co_await conn.send(make_request("GET", "/v1/leaderboards/ranking/top?limit=10", "", ""));
        }
        ++statuses[res ? static_cast<int>(res->result_int()) : 0];
        // An answer from 300 to 499, say, is neither a failure nor an acknowledged write; it shows
        // up only in the statuses.
        if (failed(res)) ++failures;
        else if (!kind.empty() && res->result_int() == 200) ++acked[kind];
    }
    // The counts are kept locally until here, so clients take the lock for them once instead of on
    // every request.
    std::lock_guard lock(s.mutex);
    for (const auto& [code, n] : statuses) s.statuses[code] += n;
    for (const auto& [what, n] : acked) s.acknowledged[what] += n;
    s.failures[static_cast<std::size_t>(index)] = failures;
}

struct player_record {
    std::string token;
    std::vector<std::pair<std::string, bool>> names;  // in order; acknowledged or only sent
    std::int64_t best_score = -1;                     // acknowledged
    bool posted_after_best = false;                   // a post sent and not answered since
};

std::map<std::string, player_record> read_journal(const std::string& path) {
    std::ifstream in(path);
    std::map<std::string, player_record> players;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string what, id, value;
        words >> what >> id >> value;
        // Creates the record at the first line that names the player.
        player_record& p = players[id];
        if (what == "player") p.token = value;
        else if (what == "name?") p.names.emplace_back(value, false);
        else if (what == "name" && !p.names.empty()) p.names.back().second = true;
        else if (what == "post?") p.posted_after_best = true;
        else if (what == "score") {
            // A later, lower score does not replace the best: 500 then 300 leaves 500. An answered
            // post also settles the posts sent before it.
            p.best_score = std::max<std::int64_t>(p.best_score, std::stoll(value));
            p.posted_after_best = false;
        }
    }
    return players;
}

// What the stored name may be: the last acknowledged one, or one sent after it.
bool name_allowed(const player_record& p, const std::optional<std::string>& stored) {
    // The size of the list stands for "none acknowledged". With A acknowledged and B and C only
    // sent, any of the three may be stored; once B is acknowledged too, A is no longer allowed.
    std::size_t last_acked = p.names.size();
    for (std::size_t i = 0; i < p.names.size(); ++i)
        if (p.names[i].second) last_acked = i;
    if (last_acked == p.names.size() && !stored) return true;  // never named for sure
    for (std::size_t i = last_acked == p.names.size() ? 0 : last_acked; i < p.names.size(); ++i)
        if (stored && p.names[i].first == *stored) return true;
    return false;
}

// Makes a new connection per call and returns status and body as one string, like "200 {...}", so
// answers can be compared whole. Any exception gives nothing.
std::optional<std::string> sync_get(asio::io_context& io, unsigned short port, const std::string& target,
                                    const std::string& token) {
    try {
        beast::tcp_stream stream(io);
        stream.expires_after(std::chrono::seconds(10));
        stream.connect({asio::ip::make_address("127.0.0.1"), port});
        http::write(stream, make_request("GET", target, "", token));
        beast::flat_buffer buffer;
        response res;
        http::read(stream, buffer, res);
        return std::to_string(res.result_int()) + " " + res.body();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

int run_mixed(const mixed_options& o) {
    mixed_state s;
    s.o = o;
    // Sized before the clients start, since each writes its own slot by index.
    s.failures.assign(static_cast<std::size_t>(o.connections), 0);
    // Appending keeps the lines of earlier runs, so one audit can cover several.
    s.journal.open(o.journal, std::ios::app);
    if (!s.journal) {
        std::cerr << "parsec-patrol-load: cannot write the journal " << o.journal << "\n";
        return 2;
    }
    asio::io_context io(o.threads);
    const auto started = clock_type::now();
    s.deadline = started + std::chrono::duration_cast<clock_type::duration>(std::chrono::duration<double>(o.seconds));
    // The clients are queued before any thread calls run, which would return at once if it found
    // no work.
    for (int i = 0; i < o.connections; ++i) asio::co_spawn(io, mixed_client(s, i), asio::detached);
    std::vector<std::thread> threads;
    for (int t = 0; t < o.threads; ++t) threads.emplace_back([&] { io.run(); });
    // The threads end when the last client has finished, so the totals below can be read without
    // the lock.
    for (auto& t : threads) t.join();
    const double wall = std::chrono::duration<double>(clock_type::now() - started).count();
    const int worst = *std::max_element(s.failures.begin(), s.failures.end());
    const auto hit = std::count_if(s.failures.begin(), s.failures.end(), [](int f) { return f > 0; });
    std::cout << "scenario mixed: " << s.issued.load() << " requests in " << wall << " s over " << o.connections
              << " connections; acknowledged";
    for (const auto& [what, n] : s.acknowledged) std::cout << " " << what << "x" << n;
    std::cout << "; statuses";
    for (const auto& [code, n] : s.statuses) std::cout << " " << (code ? std::to_string(code) : "none") << "x" << n;
    std::cout << "; " << hit << " clients saw a failed request, at most " << worst << " each\n";
    return worst > 1 ? 1 : 0;
}

int run_audit(const std::string& database_url, const std::string& journal) {
    const auto players = read_journal(journal);
    auto c = srv::open_postgres(database_url);
    long lost = 0, names = 0, scores = 0;
    for (const auto& [id, p] : players) {
        // The table holds a hash of the token, so the journal's token is hashed before the lookup.
        const auto rows = c->query("SELECT player_id, base_name FROM players WHERE token_hash = $1",
                                   {srv::sha256_hex(p.token)});
        if (rows.empty() || rows[0][0] != id) {
            std::cout << "lost: the sign-in of " << id << "\n";
            ++lost;
            // A lost player counts once; its names and scores are neither checked nor counted.
            continue;
        }
        names += std::count_if(p.names.begin(), p.names.end(), [](const auto& n) { return n.second; });
        if (!name_allowed(p, rows[0][1])) {
            std::cout << "lost: the name of " << id << " is " << rows[0][1].value_or("(none)") << "\n";
            ++lost;
        }
        if (p.best_score < 0) continue;
        ++scores;
        const auto entry = c->query("SELECT score FROM entries WHERE player_id = $1", {id});
        // No entry reads as -1, which is below any acknowledged score that gets this far.
        const std::int64_t stored = entry.empty() ? -1 : std::stoll(*entry[0][0]);
        // With 500 acknowledged, a stored 400 is a loss. A stored 700 is accepted only if a post
        // went out after the last answered one, since that post may have been stored without its
        // answer arriving.
        if (stored < p.best_score || (stored > p.best_score && !p.posted_after_best)) {
            std::cout << "lost: the score of " << id << " is " << stored << ", acknowledged " << p.best_score << "\n";
            ++lost;
        }
    }
    // Without COALESCE an empty table would give null instead of 0 and could not equal the entry
    // count.
    const auto counted = c->query("SELECT COALESCE(SUM(n), 0) FROM rank_counts WHERE level = 0", {});
    const auto entries = c->query("SELECT COUNT(*) FROM entries", {});
    const bool coherent = counted[0][0] == entries[0][0];
    std::cout << "audit: " << players.size() << " players, " << names << " names, " << scores
              << " scores acknowledged; " << lost << " lost; rank counts " << (coherent ? "match" : "DO NOT match")
              << " the " << *entries[0][0] << " entries\n";
    return lost == 0 && coherent ? 0 : 1;
}

int run_agree(const std::vector<unsigned short>& ports, const std::string& replay, double within_seconds) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    stream.connect({asio::ip::make_address("127.0.0.1"), ports.front()});
    beast::flat_buffer buffer;
    // Both requests go over one connection, and the buffer is kept between calls because a read
    // may take in more than one answer's bytes.
    const auto exchange = [&](http::request<http::string_body> req) {
        http::write(stream, req);
        response res;
        http::read(stream, buffer, res);
        return res;
    };
    const auto signed_in = exchange(make_request("POST", "/v1/players", "", ""));
    const std::string token = json_field<std::string>(signed_in.body(), "token", "");
    const auto posted = exchange(post_replay(replay, token));
    if (posted.result_int() != 200) {
        std::cerr << "parsec-patrol-load: the post for the agreement check got " << posted.result_int() << " "
                  << posted.body() << "\n";
        return 1;
    }
    // The wait is measured from the moment the answer is in, not from the sending.
    const auto acknowledged = clock_type::now();
    const std::string rank = std::to_string(json_field<std::int64_t>(posted.body(), "rank", -1));
    for (;;) {
        std::set<std::string> tops;
        bool ranks_agree = true;
        for (unsigned short port : ports) {
            const auto me = sync_get(io, port, "/v1/leaderboards/ranking/me", token);
            // Drops the three status digits and the space to get at the JSON. A server that does
            // not answer makes the ranks disagree, so servers that are all down, which would all
            // give "none" below, do not pass.
            ranks_agree = ranks_agree && me && json_field<std::int64_t>(me->substr(4), "rank", -1) ==
                                                   std::stoll(rank);
            tops.insert(sync_get(io, port, "/v1/leaderboards/ranking/top?limit=10", "").value_or("none"));
        }
        const double waited = std::chrono::duration<double>(clock_type::now() - acknowledged).count();
        // A set of one means that every port gave the same status and body in this round.
        if (ranks_agree && tops.size() == 1) {
            std::cout << "agreement: rank " << rank << " and the best ten read alike from " << ports.size()
                      << " servers " << waited * 1000 << " ms after the write\n";
            return waited <= within_seconds ? 0 : 1;
        }
        // Gives up after ten seconds, whatever limit the caller set; agreement reached earlier but
        // past that limit also returns 1.
        if (waited > 10) {
            std::cout << "agreement: the servers still disagree 10 s after the write\n";
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace load
