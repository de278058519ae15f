// Random and mangled input to the request parser and to the JSON handlers:
// every answer is a known status with a JSON error, nothing crashes, and the
// board is as it was.
#include "server/leaderboard_api.hpp"
#include "server/secrets.hpp"
#include "test_server_fixture.hpp"

#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <random>
#include <set>

namespace srv {
namespace {

namespace asio = boost::asio;

// Other codes fail the tests, 500 among them, so an internal error does not pass as an answer.
const std::set<int> known_statuses{200, 400, 401, 403, 404, 405, 409, 413, 422, 429, 431, 503};

// Applies one to six edits to its own copy. The same rng state gives the same edits, so a fixed
// seed replays a run.
std::string mangle(std::string s, std::mt19937& rng) {
    const int edits = std::uniform_int_distribution<int>(1, 6)(rng);
    // Stops once the string is empty, because size() - 1 would wrap around for the position below.
    // An empty input, such as the authorization of the public GET seeds, comes back unchanged.
    for (int e = 0; e < edits && !s.empty(); ++e) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, s.size() - 1)(rng);
        switch (rng() % 5) {
        case 0: s[at] = static_cast<char>(rng()); break;                   // flip a byte
        // The length may reach past the end: erase, like substr below, stops at the last
        // character, and at is always a valid index.
        case 1: s.erase(at, std::uniform_int_distribution<std::size_t>(1, 8)(rng)); break;
        case 2: s.insert(at, std::string(1 + rng() % 4, static_cast<char>(rng()))); break;
        case 3: s.resize(at); break;                                       // cut short
        // substr returns a separate string, so the insert does not read from the buffer it is
        // changing.
        case 4: s.insert(at, s.substr(at, 1 + rng() % 16)); break;         // repeat a piece
        }
    }
    return s;
}

// Runs the API handlers in process, without sockets or HTTP parsing, on a store in a temporary
// directory with one known player.
class api_fuzz : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::temp_dir("fuzz");
        store_ = open_store("", dir_, 2);
        pool_ = std::make_unique<verification_pool>(checker_, replay_limits{}, 1, 4);
        api_limits limits;
        // One player sends some 3000 requests in a row; a rate limit that took effect would answer
        // many of them before the code under test was reached.
        limits.address_rate = limits.sign_in_rate = limits.player_rate = 0;
        api_ = std::make_unique<leaderboard_api>(*store_, *pool_, stats_, limits);
        player_ = new_player_id();
        token_ = new_token();
        // The store is given only the hash of the token, while requests carry the token itself
        // after "Bearer ".
        store_->create_player(player_, sha256_hex(token_), 1);
    }
    void TearDown() override {
        // Taken down in the reverse of the order they were built: the API was made from the pool
        // and the store, and the store must be gone before its directory is removed.
        api_.reset();
        pool_.reset();
        store_.reset();
        std::filesystem::remove_all(dir_);
    }
    // Turns the asynchronous handler into a plain call. co_spawn keeps the context busy until the
    // coroutine ends, so run() returns only after the completion handler has filled out. An
    // exception from the handler arrives there as e and fails the test.
    api_response call(api_request req) {
        asio::io_context io;
        api_response out;
        asio::co_spawn(io, api_->handle(std::move(req)), [&](std::exception_ptr e, api_response r) {
            EXPECT_FALSE(e) << "the handler threw";
            out = std::move(r);
        });
        io.run();
        return out;
    }

    test::text_replay_verifier checker_;
    metrics stats_;
    std::string dir_, player_, token_;
    std::unique_ptr<leaderboard_store> store_;
    std::unique_ptr<verification_pool> pool_;
    std::unique_ptr<leaderboard_api> api_;
};

TEST_F(api_fuzz, mangled_requests_get_known_statuses_and_json_errors) {
    // Puts a score of 50 on the board, so there is an entry to damage and the seed replay of 10
    // stays below it.
    ASSERT_EQ(call({"POST", "/v1/leaderboards/ranking/scores", "Bearer " + token_, test::test_replay(50, "x"), "a"})
                  .status,
              200);
    const auto board = store_->top(100);
    const std::vector<api_request> seeds{
        {"PUT", "/v1/players/me/name", "Bearer " + token_, R"({"name":"Ace"})", "a"},
        {"PUT", "/v1/players/me/name", "Bearer " + token_, R"({"name":"Zoë","extra":[1,2,{"a":null}]})", "a"},
        {"GET", "/v1/leaderboards/ranking/top?limit=10", "", "", "a"},
        {"GET", "/v1/leaderboards/ranking/around-me?radius=3", "Bearer " + token_, "", "a"},
        {"GET", "/v1/leaderboards/ranking/me", "Bearer " + token_, "", "a"},
        {"GET", "/v1/replays/" + player_, "", "", "a"},
        {"POST", "/v1/leaderboards/ranking/scores", "Bearer " + token_, test::test_replay(10, "low"), "a"},
    };
    std::mt19937 rng(20261225);
    for (int i = 0; i < 3000; ++i) {
        api_request req = seeds[rng() % seeds.size()];
        // Mangles one field and leaves the others whole, so that many requests get past the
        // earlier checks. A broken body, for example, still arrives with a valid token.
        switch (rng() % 4) {
        case 0: req.body = mangle(req.body, rng); break;
        case 1: req.target = mangle(req.target, rng); break;
        case 2: req.authorization = mangle(req.authorization, rng); break;
        case 3: req.method = mangle(req.method, rng); break;
        }
        const api_response r = call(req);
        ASSERT_TRUE(known_statuses.count(r.status)) << r.status << " for " << req.method << " " << req.target;
        if (r.status >= 400) {
            // With false as the last argument, parse returns a discarded value for bad JSON
            // instead of throwing. That value is not an object, so the assertion below reports the
            // body.
            const auto j = nlohmann::json::parse(r.body, nullptr, false);
            ASSERT_TRUE(j.is_object() && j.contains("error")) << r.body;
        }
    }
    // Scores: only a verified replay may change the board, and the seeds'
    // low score never beats the best.
    const auto after = store_->top(100);
    ASSERT_EQ(after.size(), board.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        // Names are not compared, since a mangled rename among the seeds may rightly succeed.
        EXPECT_EQ(after[i].player_id, board[i].player_id);
        EXPECT_EQ(after[i].score, board[i].score);
    }
}

TEST(transport_fuzz, mangled_bytes_on_the_wire_are_answered_or_closed_and_the_server_carries_on) {
    auto options = test::loopback_options("");
    // Edits can leave a request incomplete: dropping one byte of the PUT body leaves 13 of the 14
    // announced. The short timeout limits how long such a connection can hold up the test.
    options.http.request_timeout = std::chrono::seconds(2);
    test::running_server server(options);
    const auto [id, token] = server.client().sign_in();
    const std::vector<std::string> seeds{
        "GET /v1/leaderboards/ranking/top?limit=5 HTTP/1.1\r\nHost: x\r\n\r\n",
        "PUT /v1/players/me/name HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
            "\r\nContent-Type: application/json\r\nContent-Length: 14\r\n\r\n{\"name\":\"Ace\"}",
        "POST /v1/leaderboards/ranking/scores HTTP/1.1\r\nHost: x\r\nAuthorization: Bearer " + token +
            "\r\nTransfer-Encoding: chunked\r\n\r\n5\r\ntest-\r\n0\r\n\r\n",
        "GET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
    };
    std::mt19937 rng(7);
    asio::io_context io;
    for (int i = 0; i < 300; ++i) {
        const std::string bytes = mangle(seeds[rng() % seeds.size()], rng);
        asio::ip::tcp::socket s(io);
        s.connect({asio::ip::make_address("127.0.0.1"), server.port()});
        boost::system::error_code ec;
        // An error here is not checked, since the server may already have answered and closed. The
        // reads below show what came back.
        asio::write(s, asio::buffer(bytes), ec);
        // Closes only the sending side. The server sees the end of the input instead of waiting
        // for more, and its answer can still be read.
        s.shutdown(asio::ip::tcp::socket::shutdown_send, ec);
        std::string answer;
        char chunk[4096];
        for (;;) {
            const std::size_t n = s.read_some(asio::buffer(chunk), ec);
            // Appended before ec is looked at, so bytes are kept whatever the call reports. The
            // end of the stream also arrives as an error, which makes it the normal way out of the
            // loop.
            answer.append(chunk, n);
            if (ec) break;
        }
        if (answer.empty()) continue;  // closed without an answer: a request cut short
        ASSERT_TRUE(answer.starts_with("HTTP/1.1 ")) << answer.substr(0, 80);
        // The status follows the nine characters of "HTTP/1.1 ", so "HTTP/1.1 400 Bad Request"
        // gives 400. Text that is not a number gives 0, which is not a known status. Only the
        // first answer on a connection is examined.
        const int status = std::atoi(answer.substr(9, 3).c_str());
        ASSERT_TRUE(known_statuses.count(status)) << status;
    }
    // A new client after all 300 connections shows that the server still accepts and answers
    // requests.
    EXPECT_EQ(server.client().send("GET", "/healthz").status, 200);
}

} // namespace
} // namespace srv
