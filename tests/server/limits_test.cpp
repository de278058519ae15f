// What keeps one client from stopping others being served: budgets for
// replay checks, caps and deadlines on connections, proxies' addresses,
// stopping, health, and the metrics and log that show it.
#include "server/address_block.hpp"
#include "server/incident_log.hpp"
#include "server/replay_check_process.hpp"
#include "server/trusted_proxies.hpp"
#include "test_server_fixture.hpp"
#include "test_server_process.hpp"

#include <gtest/gtest.h>

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <dirent.h>

#include <csignal>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace srv {
namespace {

namespace asio = boost::asio;
using test::http_client;
using test::test_replay;

// A raw loopback connection that sends what it is told and reads what comes.
struct raw_connection {
    explicit raw_connection(unsigned short port) : socket(io) {
        // Connects before the constructor returns and throws if nobody listens. Success means only
        // that the kernel completed the handshake: the server may not have accepted the connection
        // yet, so tests that count connections wait on a metric first.
        socket.connect({asio::ip::make_address("127.0.0.1"), port});
    }
    void send(const std::string& bytes) { asio::write(socket, asio::buffer(bytes)); }
    // Everything until the server closes.
    std::string read_to_end() {
        // Blocks with no timeout of its own, so the server has to close for this to return. A
        // reset ends the loop just as an orderly close does, and whatever arrived before it is
        // still returned.
        std::string out;
        char chunk[4096];
        boost::system::error_code ec;
        while (!ec) out.append(chunk, socket.read_some(asio::buffer(chunk), ec));
        return out;
    }
    // Declared before the socket because the socket is built on it and has to be destroyed first.
    asio::io_context io;
    asio::ip::tcp::socket socket;
};

std::string metric_line(http_client& c, const std::string& start) {
    const std::string text = c.send("GET", "/metrics").body;
    // The newline in front ties the match to the start of a line, so a name inside a HELP or TYPE
    // line is not taken for a sample. The first line that begins with the given text wins, and no
    // match gives an empty string.
    const auto at = text.find("\n" + start);
    if (at == std::string::npos) return {};
    // If the last line has no newline, find gives npos and the length becomes huge, which substr
    // cuts to the end of the text.
    return text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

// ---- replay checks ----------------------------------------------------------

TEST(check_budget, a_player_and_an_address_that_spent_their_cpu_time_get_429_until_it_comes_back) {
    auto options = test::loopback_options("");
    options.replay.max_cpu_seconds = 5;
    // The figures are chosen so that each budget runs out alone. The first player uses 6 + 6 = 12
    // s, over its own 8 but under the address's 16. The second adds 3 + 3, which brings the
    // address to 18 while that player has used only 6 of its 8.
    options.limits.check_budget = {.player_seconds = 8, .address_seconds = 16};
    test::running_server server(options);
    auto client = server.client();
    const auto [a, token_a] = client.sign_in();
    // Six seconds each: past the cap, so each costs what it took.
    EXPECT_EQ(client.post_replay(token_a, test_replay(1, "one cpu=6")).status, 200);
    EXPECT_EQ(client.post_replay(token_a, test_replay(2, "two cpu=6")).status, 200);  // something was left
    const auto spent = client.post_replay(token_a, test_replay(3, "three"));
    EXPECT_EQ(spent.status, 429);
    // Owing 4 s at 8 s an hour means about 1800 s of waiting, so 1000 leaves room for rounding and
    // for time already passed. A missing header reads as 0 and fails.
    EXPECT_GE(std::atoi(spent.retry_after.c_str()), 1000);  // 4 s owed at 8 s an hour
    // Another player on the same address still has the address's time...
    const auto [b, token_b] = client.sign_in();
    EXPECT_EQ(client.post_replay(token_b, test_replay(4, "four cpu=3")).status, 200);
    EXPECT_EQ(client.post_replay(token_b, test_replay(5, "five cpu=3")).status, 200);
    // ...until the address has spent its own.
    EXPECT_EQ(client.post_replay(token_b, test_replay(6, "six")).status, 429);
    // The scores are those of the last accepted replays, 2 and 5. The refused replays 3 and 6 left
    // no trace, and they are the two refusals the metric counts.
    EXPECT_EQ(server.server().store().entry_of(a)->score, 2);
    EXPECT_EQ(server.server().store().entry_of(b)->score, 5);
    EXPECT_EQ(metric_line(client, "pp_replay_refusals_total{reason=\"over_budget\"}"),
              "pp_replay_refusals_total{reason=\"over_budget\"} 2");
}

// The descriptors a process holds, with whether each is close-on-exec.
std::map<int, bool> descriptors(pid_t pid) {
    std::map<int, bool> out;
    // Each file in fdinfo is named after a descriptor and has a "flags:" line with the open flags
    // in octal, close-on-exec among them. This lets a test inspect another process without its
    // help.
    const std::string dir = "/proc/" + std::to_string(pid) + "/fdinfo";
    DIR* d = opendir(dir.c_str());
    if (!d) return out;
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream info(dir + "/" + e->d_name);
        std::string key;
        // Stays 0 if the descriptor is closed between listing and reading, so such an entry is
        // reported as not close-on-exec.
        unsigned long flags = 0;
        while (info >> key && key != "flags:") {
        }
        // The number has to be read as octal: 02000002 has the bit set and gives true, while
        // 0100002 does not and gives false.
        info >> std::oct >> flags;
        out[std::atoi(e->d_name)] = (flags & 02000000) != 0;  // O_CLOEXEC
    }
    closedir(d);
    return out;
}

std::string target_of(pid_t pid, int fd) {
    // readlink writes no terminator, so the array is zeroed and its last byte held back. A
    // descriptor that is already gone gives an empty string.
    char target[512] = {};
    const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    return readlink(link.c_str(), target, sizeof target - 1) > 0 ? target : "";
}

std::vector<pid_t> children_of(pid_t pid) {
    std::vector<pid_t> out;
    // The kernel lists children under the thread that forked them, so every thread of the process
    // is visited. Looking at the main thread alone would miss a check started by a worker.
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(tasks.c_str());
    if (!d) return out;
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream list(tasks + "/" + e->d_name + "/children");
        for (pid_t child; list >> child;) out.push_back(child);
    }
    closedir(d);
    return out;
}

// Checks in child processes, as the shipped server makes them.
class child_checks : public ::testing::Test {
protected:
    // Writing to a pipe or socket whose other end has gone would otherwise kill the whole test
    // program. Ignored, the write fails with an error that the code can handle. The setting stays
    // in force for later tests.
    void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }
    // Twenty seconds is long enough that a spinning check is still running when a test acts on it,
    // and short enough that one nobody stops ends by itself.
    static server_options options() {
        auto o = test::loopback_options("");
        o.replay.max_cpu_seconds = 20;
        o.replay.max_wall_seconds = 20;
        return o;
    }
    // The child's arguments come from the same options the tests give their server, so both sides
    // work with the same limits.
    child_process_verifier checker_{PP_TEST_SERVER, replay_check_arguments(options().replay, 1 << 20)};
};

TEST_F(child_checks, a_check_whose_client_hung_up_is_stopped) {
    // The server borrows the fixture's checker. As a local of the test body it is destroyed before
    // the fixture, so the checker outlives it.
    test::running_server server(options(), &checker_);
    auto client = server.client();
    const auto [id, token] = client.sign_in();
    {
        // A raw connection is used because it can be dropped without waiting for an answer.
        // Leaving this block closes the socket, which is the hang-up under test.
        raw_connection post(server.port());
        const std::string body = "test-replay spin";
        post.send("POST /v1/leaderboards/ranking/scores HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
                  "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(body.size()) +
                  "\r\n\r\n" + body);
        while (children_of(::getpid()).empty()) std::this_thread::yield();  // its check runs
    }  // hung up while its spinning check runs
    // Stopped as a hang-up, not run to its 20 CPU seconds.
    std::string gone;
    // Waits until either counter moves. A server that let the check run to its limit would raise
    // over_limit, end the loop and fail the expectation below instead of hanging the test.
    while ((gone = metric_line(client, "pp_replay_refusals_total{reason=\"client_gone\"}")).ends_with(" 0") &&
           metric_line(client, "pp_replay_refusals_total{reason=\"over_limit\"}").ends_with(" 0"))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(gone, "pp_replay_refusals_total{reason=\"client_gone\"} 1");
    // A further replay gets through, so the stopped check did not leave the verifier unusable.
    EXPECT_EQ(client.post_replay(token, test_replay(7, "after")).status, 200);
}

TEST_F(child_checks, a_check_past_its_wall_clock_limit_is_given_up_and_not_held_against_the_replay) {
    // The half second of wall time is far below the 30 CPU seconds here and the 20 seconds the
    // checker was built with, so no other limit can end the spinning check first.
    replay_limits limits{.max_simulated_seconds = 3600, .max_cpu_seconds = 30, .max_wall_seconds = 0.5};
    const auto v = checker_.verify("test-replay spin", limits);
    EXPECT_EQ(v.verdict, replay_verdict::timed_out);
    EXPECT_GT(v.cpu_seconds, 0.0);  // what the child used is counted
}

TEST(descriptors, every_one_the_server_holds_is_close_on_exec_and_a_restart_after_sigkill_binds_at_once) {
    std::signal(SIGPIPE, SIG_IGN);
    const std::string dir = test::temp_dir("cloexec");
    const std::vector<std::string> args{"--checks-in-children", "--data-dir", dir, "--port", "0",
                                        "--replay-cpu-seconds", "20", "--replay-wall-seconds", "20"};
    auto server = std::make_unique<test::server_process>(args);
    ASSERT_NE(server->port(), 0);
    // Kept because the second server has to ask for this very port after the first one is dead.
    const unsigned short port = server->port();
    http_client client(port);
    const auto token = client.sign_in().second;
    // Posts from its own thread since the call blocks while the check spins. Port and token are
    // copied, so the thread does not depend on the first server object.
    std::thread poster([port, token] { http_client(port).post_replay(token, "test-replay spin"); });
    std::vector<pid_t> checks;
    // A check once it runs the checker (before, it is a copy of the server).
    const auto checking = [](pid_t pid) {
        std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
        // Arguments in cmdline are separated by zero bytes. Building the string from iterators
        // keeps them all, so the search reaches past the program name.
        return std::string(std::istreambuf_iterator<char>(cmdline), {}).find("--check-replay") != std::string::npos;
    };
    while ((checks = children_of(server->pid())).empty() || !checking(checks.front())) std::this_thread::yield();
    // The server's own: listener, connections, database files, pipes, event queues.
    const auto held = descriptors(server->pid());
    // An unreadable fdinfo folder would give an empty map, and the loop below would then pass
    // without testing anything. This line rules that out.
    EXPECT_GT(held.size(), 6u);
    for (const auto& [fd, cloexec] : held) {
        // Descriptors 0 to 2 are the standard streams, which are meant to be handed on.
        if (fd > 2) {
            EXPECT_TRUE(cloexec) << "descriptor " << fd << " of the server: " << target_of(server->pid(), fd);
        }
    }
    // The check holds no socket and no file of the server's.
    for (const auto& [fd, cloexec] : descriptors(checks.front())) {
        // A socket's link reads "socket:" and an inode number, while a database file's link holds
        // its path, so searching for the data folder finds any file opened from it.
        const std::string what = target_of(checks.front(), fd);
        EXPECT_FALSE(what.starts_with("socket:") || what.find(dir) != std::string::npos) << fd << ": " << what;
    }

    // SIGKILL leaves the server no chance to close anything or stop its check. If the check had
    // inherited the listening socket, the port would stay taken and the next server could not bind
    // it.
    server->kill(SIGKILL);
    test::server_process again({"--data-dir", dir, "--port", std::to_string(port)});
    EXPECT_EQ(again.port(), port);  // not "address already in use"
    EXPECT_EQ(http_client(port).send("GET", "/healthz").status, 200);
    // The post can end now because its server is dead and the connection broken. Joining before
    // the kill would have waited for the check instead.
    poster.join();
    // The check went with its server (a zombie not yet reaped counts as gone).
    const auto alive = [](pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return false;
        // The line reads "pid (name) state ...", and the name may itself hold spaces and brackets.
        // Searching for the last closing bracket is what makes the character two places on the
        // state: in "812 (a) b) Z 1" that is Z.
        const auto close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
    };
    while (alive(checks.front())) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::filesystem::remove_all(dir);
}

// ---- connections ------------------------------------------------------------

TEST(connections, past_the_caps_a_connection_gets_a_short_refusal_and_the_others_are_served) {
    struct row {
        std::size_t total, per_address;
        std::string status_line, reason;
    };
    // With room for three either way, the smaller cap decides the answer: three per address gives
    // 429, three in total gives 503. The other cap is 100 so that it can't interfere.
    for (const row& r : {row{100, 3, "HTTP/1.1 429", "address_full"}, row{3, 100, "HTTP/1.1 503", "server_full"}}) {
        SCOPED_TRACE(r.reason);
        auto options = test::loopback_options("");
        options.http.max_connections = r.total;
        options.http.max_connections_per_address = r.per_address;
        test::running_server server(options);
        http_client first = server.client();  // kept alive: one of the three
        ASSERT_EQ(first.send("GET", "/healthz").status, 200);
        raw_connection idle1(server.port()), idle2(server.port());
        // Waits until the server itself counts three. Without this the fourth connection could
        // arrive before the idle two were accepted and would not be the one refused. The question
        // goes over the kept connection, so asking adds none.
        while (metric_line(first, "pp_http_connections_open") != "pp_http_connections_open 3")
            std::this_thread::yield();
        raw_connection refused(server.port());
        // Nothing was sent on this connection, so the refusal comes unasked. Reading to the end
        // also shows that the server closes after it.
        const std::string answer = refused.read_to_end();
        EXPECT_TRUE(answer.starts_with(r.status_line)) << answer;
        EXPECT_NE(answer.find("Retry-After: 1"), std::string::npos);
        EXPECT_EQ(first.send("GET", "/healthz").status, 200);
        EXPECT_EQ(metric_line(first, "pp_http_connections_refused_total{reason=\"" + r.reason + "\"}"),
                  "pp_http_connections_refused_total{reason=\"" + r.reason + "\"} 1");
    }
}

TEST(connections, an_idle_connection_and_a_slow_header_are_each_cut_off_by_their_deadline) {
    auto options = test::loopback_options("");
    options.http.idle_timeout = std::chrono::seconds(1);
    options.http.header_timeout = std::chrono::seconds(1);
    // Far off, so that the two one-second deadlines come first.
    options.http.request_timeout = std::chrono::seconds(60);
    test::running_server server(options);
    raw_connection idle(server.port());
    EXPECT_EQ(idle.read_to_end(), "");  // closed, having sent nothing
    raw_connection slow(server.port());
    slow.send("GET /healthz HTTP/1.1\r\n");  // and the rest never comes
    // Even a request already begun gets no error answer here, just the close.
    EXPECT_EQ(slow.read_to_end(), "");
    EXPECT_EQ(server.client().send("GET", "/healthz").status, 200);
}

TEST(connections, out_of_descriptors_accepting_pauses_and_resumes_once_some_are_free) {
    // A limit of 64 descriptors and a connection cap above it, so that
    // accept itself runs out.
    test::server_process server({"--data-dir", test::temp_dir("emfile"), "--port", "0", "--threads", "1",
                                 "--verify-workers", "1", "--max-connections", "1000", "--address-rate", "0",
                                 "--max-connections-per-address", "1000"},
                                PP_TEST_SERVER, {.max_files = 64});
    ASSERT_NE(server.port(), 0);
    // Connected and used before the descriptors run out. It already holds its own, so it can go on
    // reading the metrics while new connections are stuck.
    http_client probe(server.port());
    ASSERT_EQ(probe.send("GET", "/healthz").status, 200);
    std::vector<std::unique_ptr<raw_connection>> idle;
    // Eighty exceeds the limit of 64, yet each connect can succeed: the kernel completes
    // handshakes and queues them for a server that can't accept. They are held by pointer because
    // an io_context can't be moved.
    for (int i = 0; i < 80; ++i) idle.push_back(std::make_unique<raw_connection>(server.port()));
    while (metric_line(probe, "pp_http_accepts_paused") != "pp_http_accepts_paused 1") std::this_thread::yield();
    EXPECT_NE(metric_line(probe, "pp_http_accept_pauses_total"), "pp_http_accept_pauses_total 0");
    idle.clear();  // descriptors free again
    while (metric_line(probe, "pp_http_accepts_paused") != "pp_http_accepts_paused 0") std::this_thread::yield();
    // The server closes the idle ones as it reads their ends, so on a busy
    // machine a new client may still meet a full table for a moment.
    int status = 0;
    // Each try opens a new connection, since the old probe would prove nothing about accepting. A
    // hundred tries with 50 ms between them give up after about five seconds.
    for (int attempt = 0; attempt < 100 && status != 200; ++attempt) {
        if (attempt) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        status = http_client(server.port()).send("GET", "/healthz").status;
    }
    EXPECT_EQ(status, 200);
}

TEST(connections, the_default_cap_is_what_the_descriptor_limit_leaves) {
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    // The plain subtraction is expected only for a finite, moderate limit: 1024 descriptors with
    // 100 set aside leave 924. Larger or unlimited settings skip this comparison.
    if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < (1u << 20)) {
        EXPECT_EQ(default_max_connections(100), files.rlim_cur - 100);
    }
    // More is set aside here than a usual limit holds. Unsigned subtraction would wrap round to an
    // enormous cap, so a floor of 16 is expected instead.
    EXPECT_EQ(default_max_connections(std::size_t{1} << 40), 16u);  // never none at all
}

// ---- proxies ----------------------------------------------------------------

TEST(trusted_proxies, the_client_is_the_rightmost_address_a_trusted_proxy_did_not_write) {
    trusted_proxies proxies({*parse_address_range("127.0.0.0/8"), *parse_address_range("10.1.0.0/16"),
                             *parse_address_range("2001:db8::/32")});
    const auto at = [](const char* a) { return asio::ip::make_address(a); };
    const struct {
        const char* peer;
        const char* xff;
        const char* forwarded;
        const char* client;
    } rows[] = {
        {"127.0.0.1", "203.0.113.7", "", "203.0.113.7"},
        {"127.0.0.1", "198.51.100.1, 203.0.113.7", "", "203.0.113.7"},       // the left part is the client's to forge
        {"127.0.0.1", "203.0.113.7, 10.1.2.3", "", "203.0.113.7"},           // two proxies in a row
        {"127.0.0.1", "203.0.113.7:4711", "", "203.0.113.7"},
        {"127.0.0.1", "[2001:db9::5]:80", "", "2001:db9::5"},
        {"127.0.0.1", "", "for=203.0.113.9;proto=https", "203.0.113.9"},
        {"127.0.0.1", "", "for=\"[2001:db9::7]:4711\", for=10.1.0.9", "2001:db9::7"},
        {"127.0.0.1", "", "", "127.0.0.1"},                                  // a proxy that said nothing
        {"127.0.0.1", "garbage", "", "127.0.0.1"},
        {"127.0.0.1", "203.0.113.7, unknown", "", "127.0.0.1"},
        {"192.0.2.1", "203.0.113.7", "for=203.0.113.8", "192.0.2.1"},        // not a proxy: headers ignored
        {"::ffff:127.0.0.1", "203.0.113.7", "", "203.0.113.7"},              // IPv4 through an IPv6 socket
        {"2001:db8::1", "203.0.113.7", "", "203.0.113.7"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(proxies.client_address(at(r.peer), r.xff, r.forwarded), r.client)
            << r.peer << " | " << r.xff << " | " << r.forwarded;
    // Prefix lengths end at 32 for IPv4 and 128 for IPv6, so 33 and 129 are one too many. The rest
    // lack a usable length or address, or have a second slash.
    for (const char* bad : {"", "10.0.0.0/33", "::/129", "10.0.0.0/", "10.0.0.0/x", "host", "10.0.0.0/8/8"})
        EXPECT_FALSE(parse_address_range(bad)) << bad;
}

TEST(trusted_proxies, behind_a_trusted_proxy_each_client_has_its_own_rate_limit_and_log_line) {
    for (const bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "trusted" : "not trusted");
        auto options = test::loopback_options("");
        // At one request in 1000 seconds nothing comes back during the test, so the burst of two
        // is all an address gets.
        options.limits.address_rate = 0.001;
        options.limits.address_burst = 2;
        if (trusted) options.http.proxies = trusted_proxies({*parse_address_range("127.0.0.1")});
        // Lives outside the inner block so that it outlasts the server writing to it, and is read
        // only once that server has gone.
        std::ostringstream log;
        {
            test::running_server server(options, nullptr, &log);
            auto client = server.client();
            const auto from = [&](const char* address) {
                return client.send("GET", "/v1/leaderboards/ranking/top", {}, {}, {},
                                   {{"X-Forwarded-For", address}}).status;
            };
            EXPECT_EQ(from("203.0.113.1"), 200);
            EXPECT_EQ(from("203.0.113.1"), 200);
            EXPECT_EQ(from("203.0.113.1"), 429);
            EXPECT_EQ(from("203.0.113.2"), trusted ? 200 : 429);
        }
        EXPECT_EQ(log.str().find("203.0.113.2 via 127.0.0.1 GET") != std::string::npos, trusted) << log.str();
    }
}

TEST(address_block, an_ipv6_client_counts_by_its_64_and_an_ipv4_one_by_its_address) {
    // An IPv4 address in IPv6 form has to come out as plain IPv4. Cut to its first 64 bits it
    // would become "::/64", and all such clients would share one limit. Text that is no address
    // comes back unchanged.
    const struct {
        const char* address;
        const char* block;
    } rows[] = {
        {"203.0.113.7", "203.0.113.7"},
        {"::ffff:203.0.113.7", "203.0.113.7"},
        {"2001:db8:1:2::5", "2001:db8:1:2::/64"},
        {"2001:db8:1:2:ffff:ffff:ffff:ffff", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::5", "2001:db8:1:3::/64"},
        {"::1", "::/64"},
        {"fe80::1:2:3:4", "fe80::/64"},
        {"not an address", "not an address"},
    };
    for (const auto& r : rows) EXPECT_EQ(address_block(r.address), r.block) << r.address;
}

TEST(address_block, addresses_of_one_ipv6_64_share_their_limits_and_the_next_64_has_its_own) {
    auto options = test::loopback_options("");
    options.limits.address_rate = 0.001;
    options.limits.address_burst = 2;
    options.limits.sign_in_rate = 0.001;
    options.limits.sign_in_burst = 1;
    options.http.proxies = trusted_proxies({*parse_address_range("127.0.0.1")});
    test::running_server server(options);
    auto client = server.client();
    const auto from = [&](const char* address, const char* method = "GET", const char* path = "/v1/leaderboards/ranking/top") {
        return client.send(method, path, {}, {}, {}, {{"X-Forwarded-For", address}}).status;
    };
    // The first block spends its single sign-in here. The refused sign-in after it still costs a
    // request, so the burst of two is gone by the third line. The address there differs from the
    // first within the last 64 bits only, so it belongs to the same block.
    EXPECT_EQ(from("2001:db8:1:2::1", "POST", "/v1/players"), 200);
    EXPECT_EQ(from("2001:db8:1:2::2", "POST", "/v1/players"), 429);  // the sign-in limit, shared
    EXPECT_EQ(from("2001:db8:1:2:8000::1"), 429);                    // the request limit, spent by the two
    EXPECT_EQ(from("2001:db8:1:3::1", "POST", "/v1/players"), 200);
    EXPECT_EQ(from("2001:db8:1:3::2"), 200);
    EXPECT_EQ(from("2001:db8:1:3::3"), 429);
}

// ---- stopping ---------------------------------------------------------------

TEST(stopping, waiting_checks_get_503_at_once_and_a_request_past_the_deadline_is_cut_off) {
    // Declared before the server so that it outlives the worker that may be waiting in it.
    test::gated_verifier gate;
    auto options = test::loopback_options("");
    options.verify_workers = 1;
    options.stop_timeout = std::chrono::seconds(1);
    test::running_server server(options, &gate);
    const auto token = server.client().sign_in().second;
    std::vector<int> statuses(3, -1);
    std::vector<std::thread> posts;
    for (int i = 0; i < 3; ++i) {
        // Each thread writes its own element and the vector never grows, so no lock is needed. The
        // index is copied because the loop goes on changing it.
        posts.emplace_back([&, i] { statuses[i] = server.client().post_replay(token, test_replay(i + 1, "s")).status; });
        // The first post has to occupy the only worker before the others are sent, so that exactly
        // one check is held and two are left waiting.
        if (i == 0) gate.wait_for_entered(1);
    }
    auto c = server.client();
    while (metric_line(c, "pp_verification_queue_length") != "pp_verification_queue_length 2")
        std::this_thread::yield();
    server.server().stop_and_wait();  // returns though the first check is still held
    for (auto& t : posts) t.join();
    // Opened only after the stop has returned, which proves the stop did not depend on it. It has
    // to be opened before the server is destroyed, so that the held check can return.
    gate.open();
    std::multiset<int> got(statuses.begin(), statuses.end());
    EXPECT_EQ(got, (std::multiset<int>{0, 503, 503})) << "the held one gets no answer, the waiting ones 503";
}

// A server process checking in children, with one post whose check never
// ends running (in its own thread) once constructed.
struct spinning_server {
    explicit spinning_server(const std::string& stop_timeout)
        : dir(test::temp_dir("spin")),
          server({"--checks-in-children", "--data-dir", dir, "--port", "0", "--replay-cpu-seconds", "60",
                  "--replay-wall-seconds", "60", "--stop-timeout", stop_timeout}) {
        std::signal(SIGPIPE, SIG_IGN);
        const unsigned short port = server.port();
        const auto token = http_client(port).sign_in().second;
        // The thread writes into this object, so the object must stay where it is, and answered
        // may be read only after the join.
        poster = std::thread(
            [this, port, token] { answered = http_client(port).post_replay(token, "test-replay spin").status; });
        while (children_of(server.pid()).empty()) std::this_thread::yield();
    }
    ~spinning_server() {
        // The post returns once the server answers or dies, so a test should end the server first.
        // Otherwise this waits for the check's own 60-second limits.
        if (poster.joinable()) poster.join();
        std::filesystem::remove_all(dir);
    }
    // Declared before the server because the server's arguments use it, and members are built in
    // this order.
    std::string dir;
    test::server_process server;
    std::thread poster;
    // Differs from 0, which the client reports when it gets no answer, so a post that never
    // finished can be told apart.
    int answered = -1;
};

TEST(stopping, at_the_deadline_a_running_check_is_stopped_and_its_post_answered_503) {
    spinning_server s("1");
    // Sends the signal and returns the wait status of the ended process. Exit code 0 means an
    // orderly stop even though a check had to be cut short.
    const int status = s.server.kill(SIGTERM);
    s.poster.join();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(s.answered, 503);
}

TEST(stopping, a_second_signal_ends_the_server_at_once) {
    // The long stop timeout keeps the first signal from ending the server by its deadline. That
    // signal goes through the plain system call because the helper would wait for the process to
    // end.
    spinning_server s("600");
    ::kill(s.server.pid(), SIGTERM);  // waits for the spinning check, up to 600 s
    // Stopped listening, but not ended.
    while (http_client(s.server.port()).send("GET", "/healthz").status != 0) std::this_thread::yield();
    const int status = s.server.kill(SIGTERM);
    // Exit code 1 tells the abrupt end from an orderly stop, which gives 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
}

// ---- health, log, metrics -----------------------------------------------------

TEST(health, a_deleted_data_folder_shows_503_and_writes_are_refused_not_lost) {
    test::running_server server(test::loopback_options(""));
    auto client = server.client();
    const auto token = client.sign_in().second;
    ASSERT_EQ(client.send("GET", "/healthz").status, 200);
    // An open file stays writable on Linux after its name is deleted, so writes could seem to
    // succeed and then vanish. That is why three different kinds of write are tried below.
    std::filesystem::remove_all(server.data_dir());
    EXPECT_EQ(client.send("GET", "/healthz").status, 503);
    EXPECT_EQ(client.send("POST", "/v1/players").status, 503);
    EXPECT_EQ(client.send("PUT", "/v1/players/me/name", R"({"name":"Ace"})", token).status, 503);
    EXPECT_EQ(client.post_replay(token, test_replay(10, "lost?")).status, 503);
}

TEST(health, a_full_disk_shows_503_and_the_server_keeps_running) {
    // Files may not grow past 256 KiB: the write-ahead log soon cannot.
    const std::string dir = test::temp_dir("full");
    test::server_process server({"--data-dir", dir, "--port", "0"}, PP_TEST_SERVER, {.max_file_bytes = 256 << 10});
    ASSERT_NE(server.port(), 0);
    http_client client(server.port());
    ASSERT_EQ(client.send("GET", "/healthz").status, 200);
    int status = 200;
    // Each new player adds to the log until a write fails. The bound of 2000 ends the test with a
    // failure if the file limit never takes effect.
    for (int i = 0; i < 2000 && status == 200; ++i) status = client.send("POST", "/v1/players").status;
    EXPECT_EQ(status, 503);
    EXPECT_EQ(client.send("GET", "/healthz").status, 503);
    EXPECT_EQ(client.send("GET", "/v1/leaderboards/ranking/top").status, 200);  // reads go on
    std::filesystem::remove_all(dir);
}

TEST(incident_log, one_line_when_trouble_starts_and_one_when_it_ends) {
    std::ostringstream out;
    incident_log storage(&out, "storage");
    // Ending with nothing begun writes nothing, and so does the second of the two endings below.
    // The 50 failures give one opening line and a count in the closing one, and the later error
    // opens a new incident.
    storage.ended();
    for (int i = 0; i < 50; ++i) storage.happened("database is locked");
    storage.ended();
    storage.ended();
    storage.happened("disk I/O error");
    EXPECT_EQ(out.str(),
              "storage failing: database is locked (logged once until it works again)\n"
              "storage working again after 50 failed requests\n"
              "storage failing: disk I/O error (logged once until it works again)\n");
}

TEST(request_log, the_query_string_never_reaches_the_log) {
    std::ostringstream log;
    {
        test::running_server server(test::loopback_options(""), nullptr, &log);
        server.client().send("GET", "/v1/leaderboards/ranking/top?limit=5&token=s3cr3t");
    }
    // The space after the path is part of the match: the status has to follow at once, with no
    // question mark or parameters between them.
    EXPECT_NE(log.str().find(" GET /v1/leaderboards/ranking/top 200 "), std::string::npos) << log.str();
    EXPECT_EQ(log.str().find("s3cr3t"), std::string::npos);
    EXPECT_EQ(log.str().find("limit"), std::string::npos);
}

TEST(http, head_answers_get_routes_with_their_headers_and_no_body) {
    test::running_server server(test::loopback_options(""));
    auto client = server.client();
    for (const char* target : {"/healthz", "/metrics", "/v1/leaderboards/ranking/top?limit=3"}) {
        SCOPED_TRACE(target);
        const auto get = client.send("GET", target);
        const auto head = client.send("HEAD", target);
        EXPECT_EQ(head.status, 200);
        EXPECT_EQ(head.body, "");
        EXPECT_EQ(head.content_type, get.content_type);
        // The length has to be given although the body is empty, since it describes what GET would
        // send.
        EXPECT_FALSE(head.field("content-length").empty());
    }
    // The exact length is compared only here, because the counters in the metrics text can change
    // between two requests.
    EXPECT_EQ(client.send("HEAD", "/healthz").field("content-length"),
              std::to_string(client.send("GET", "/healthz").body.size()));
    const auto post_route = client.send("HEAD", "/v1/players");
    EXPECT_EQ(post_route.status, 405);
    EXPECT_EQ(post_route.field("allow"), "POST");
    EXPECT_EQ(client.send("DELETE", "/healthz").field("allow"), "GET, HEAD");
    // Had a HEAD answer carried a body, the client would have left it unread and taken those bytes
    // for the start of this answer.
    EXPECT_EQ(client.send("GET", "/healthz").status, 200);  // the connection is still in step
}

// The rules a Prometheus scraper holds the text to: each family has HELP
// and TYPE before its samples, counters end in _total, a histogram's
// buckets rise to +Inf, which equals its count, and no series is there twice.
std::vector<std::string> format_faults(const std::string& text) {
    std::vector<std::string> faults;
    std::map<std::string, std::string> types;
    std::set<std::string> helped, series;
    std::map<std::string, std::pair<double, double>> last_bucket;  // family+labels → (le, count)
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("# HELP ")) {
            // The prefix is seven characters long, so the name runs from there to the next space.
            helped.insert(line.substr(7, line.find(' ', 7) - 7));
            continue;
        }
        if (line.starts_with("# TYPE ")) {
            const std::string rest = line.substr(7);
            const std::string name = rest.substr(0, rest.find(' '));
            types[name] = rest.substr(rest.find(' ') + 1);
            if (!helped.count(name)) faults.push_back("TYPE before HELP: " + name);
            if (types[name] == "counter" && !name.ends_with("_total")) faults.push_back("counter name: " + name);
            continue;
        }
        // Split at the last space, because a label's value may itself contain spaces. The part
        // before it, name and labels together, identifies the series.
        const std::string key = line.substr(0, line.rfind(' '));
        const std::string name = key.substr(0, key.find('{'));
        if (!series.insert(key).second) faults.push_back("twice: " + key);
        std::string family = name;
        // A suffix is dropped only if the shorter name has a TYPE line. A counter or gauge whose
        // own name ends in "_count" therefore keeps its full name.
        for (const char* suffix : {"_bucket", "_sum", "_count"})
            if (name.ends_with(suffix) && types.count(name.substr(0, name.size() - std::strlen(suffix))))
                family = name.substr(0, name.size() - std::strlen(suffix));
        if (!types.count(family)) faults.push_back("no TYPE: " + line);
        const double value = std::atof(line.substr(line.rfind(' ') + 1).c_str());
        if (name.ends_with("_bucket")) {
            const auto le_at = key.find("le=\"");
            const std::string le = key.substr(le_at + 4, key.find('"', le_at + 4) - le_at - 4);
            // Labels in front of le keep separate histograms of one family apart:
            // d_bucket{route="a",le="1"} falls in the group d{route="a", and is compared only
            // within it. This relies on le coming last.
            const std::string group = family + key.substr(key.find('{'), le_at - key.find('{'));
            // Any number above every real bound will do for +Inf, so that it has to come last.
            const double bound = le == "+Inf" ? 1e300 : std::atof(le.c_str());
            if (last_bucket.count(group) &&
                (bound <= last_bucket[group].first || value < last_bucket[group].second))
                faults.push_back("buckets out of order: " + line);
            // Stored even after a fault, so each bucket is compared with its direct neighbour.
            // Bounds must strictly rise, while counts may stay equal because they are cumulative.
            last_bucket[group] = {bound, value};
        }
    }
    return faults;
}

TEST(metrics_text, scrapers_take_it_and_the_check_histogram_reaches_the_checks_limit) {
    auto options = test::loopback_options("");
    // An unusual limit, so that a bucket ending at 12 shows the histogram follows the setting.
    options.replay.max_wall_seconds = 12;
    test::running_server server(options);
    auto client = server.client();
    const auto token = client.sign_in().second;
    client.post_replay(token, test_replay(5, "ok"));
    client.post_replay(token, test_replay(6, "bad mismatch"));
    client.send("GET", "/nowhere");
    const std::string text = client.send("GET", "/metrics").body;
    EXPECT_EQ(format_faults(text), std::vector<std::string>{});
    // Both checks are counted, the mismatch too, since buckets are cumulative and time is measured
    // whatever the verdict. The newline in the pattern keeps 2 from matching 20.
    EXPECT_NE(text.find("pp_verification_duration_seconds_bucket{le=\"12\"} 2\n"), std::string::npos);
    EXPECT_NE(text.find("queue"), std::string::npos);
    EXPECT_NE(text.find("pp_replay_refusals_total{reason=\"mismatch\"} 1\n"), std::string::npos);
    EXPECT_NE(text.find("pp_http_connections_open 1\n"), std::string::npos);
    // And the checker of the rules does catch what breaks them.
    EXPECT_EQ(format_faults("# HELP a x\n# TYPE a counter\na 1\n").size(), 1u);
    EXPECT_EQ(format_faults("b 1\n").size(), 1u);
}

} // namespace
} // namespace srv
