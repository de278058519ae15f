// The online clients over a scripted transport: what they send, how they
// take the answers (a forgotten token, no server, a refused run) and what
// they keep between runs.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/services/online_services.hpp"

namespace {

using eng::http_request;
using eng::http_response;

// Answers requests in the order they came, when told; poll() hands the
// answers over, as a real transport does on the next frame.
class scripted_http final : public eng::http_transport {
public:
    // Every request in the order it was sent, answered or not. Tests clear it to count from 0
    // again; that leaves waiting_ alone, so sent[0] need not be the request the next answer() goes
    // to.
    std::vector<http_request> sent;

    void send(http_request r, done_fn done) override {
        sent.push_back(r);
        waiting_.push_back(std::move(done));
    }
    void poll() override {
        // The ready answers are moved to a local queue before any callback runs, because a
        // callback may send again or bring a new answer, and adding to a deque while looping over
        // it breaks the loop. An answer added during a poll waits for the next one.
        std::deque<std::pair<done_fn, http_response>> due;
        due.swap(ready_);
        for (auto& [done, a] : due) done(std::move(a));
    }
    // Counts requests with no answer yet and answers not yet handed over.
    int pending() const override { return static_cast<int>(waiting_.size() + ready_.size()); }

    // The oldest request gets this answer on the next poll.
    void answer(long status, std::string body = {}) {
        // A failed ASSERT returns from answer() only: it keeps front() off an empty queue, but the
        // calling test carries on.
        ASSERT_FALSE(waiting_.empty());
        http_response a;
        a.status = status;
        // Status 0 stands for no HTTP answer at all, so the text is the transport's error and the
        // body stays empty. Any other status carries the text as its body.
        if (status == 0) a.error = std::move(body);
        else a.body = std::move(body);
        ready_.push_back({std::move(waiting_.front()), std::move(a)});
        waiting_.pop_front();
    }
    // The value of a header of request i, or an empty string when it was not sent. The 2 skips the
    // colon and the space: for "Authorization: Bearer bt" the name is 13 long and the value starts
    // at 15. An index past the end throws through at().
    std::string header(std::size_t i, std::string_view name) const {
        for (const std::string& h : sent.at(i).headers)
            if (h.starts_with(name)) return h.substr(name.size() + 2);
        return {};
    }

private:
    // Callbacks of unanswered requests, oldest at the front; answer() takes from there, so answers
    // must be given in the order of sending.
    std::deque<done_fn> waiting_;
    // Callbacks paired with their answer, held until poll() so that no callback runs inside
    // answer().
    std::deque<std::pair<done_fn, http_response>> ready_;
};

// One sign-in in a flat form, without the "accounts" list. The client reads this form too, and
// writes the list form back once a token is renewed, which is why tests read ["accounts"][0]
// afterwards. The server must equal the client's own address, since sign-ins are looked up by
// server.
std::string account(const char* id, const char* token) {
    return nlohmann::json{{"server", "http://board.test"}, {"player_id", id}, {"token", token}}.dump();
}

// A one-tick run whose claimed score is the only thing that varies; ticks and claim.frames agree
// at 1.
eng::replay test_run(std::int64_t score) {
    eng::replay r;
    r.game_version = "test";
    r.start.scene = "fase1";
    r.claim.score = score;
    r.ticks = 1;
    r.claim.frames = 1;
    return r;
}

// The encoded run as the storage keeps it. Built from a range, so zero bytes inside the replay do
// not cut the string short.
std::string run_bytes(std::int64_t score) {
    std::vector<std::uint8_t> b = eng::encode_replay(test_run(score));
    return std::string(b.begin(), b.end());
}

class online_client : public ::testing::Test {
protected:
    eng::world w;
    eng::services svc;
    scripted_http http;
    memory_online_storage items;
    // Declared after the transport and the storage it is built with, so it is made after them and
    // destroyed before them.
    online_services online{"http://board.test", http, items};

    // Installing comes first in every test: tick() calls w.service_tick, which nothing else in the
    // fixture sets.
    void SetUp() override { online.install(w, svc); }
    // One frame of the clients, in which ready answers reach their callbacks. The step is short,
    // so a few ticks do not use up a retry wait.
    void tick() { w.service_tick(0.016f); }
    // Signed in with a token the server may have forgotten.
    void signed_in_as(const char* id, const char* token) {
        // The account has to be in the storage before the sign-in, which looks there first and
        // would otherwise ask the server for a new player.
        items.write(online_storage::item::account, account(id, token));
        bool done = false;
        online.games.sign_in_anonymously([&](std::string_view) { done = true; });
        tick();
        // The sign-in is reported done while the renewal request is still unanswered: a kept
        // account does not wait for the server.
        ASSERT_TRUE(done);
        // A kept sign-in needs no new sign-in, only its token renewed once a start.
        ASSERT_EQ(http.sent.size(), 1u);
        ASSERT_EQ(http.sent[0].url, "http://board.test/v1/players/me/token");
        // The answer repeats the same id and token. The id has to match, as a renewal that names
        // another player is not taken, and the unchanged token is what later header checks expect.
        http.answer(200, nlohmann::json{{"player_id", id}, {"token", token}}.dump());
        tick();
        // Drops the renewal request, which is answered by now, so the test's own requests start at
        // index 0.
        http.sent.clear();
    }
};

TEST_F(online_client, a_forgotten_token_brings_one_new_sign_in_and_each_call_once_more) {
    signed_in_as("old-id", "old-token");
    // A nickname in the store gives the client a second request to send on the next tick, so that
    // two calls meet the forgotten token together.
    w.store.set_string("nome", "Ace");
    std::optional<eng::leaderboard_entry> mine;
    std::string error = "unanswered";
    online.board.get_player_score("ranking", [&](std::optional<eng::leaderboard_entry> e, std::string_view why) {
        mine = std::move(e);
        error = std::string(why);
    });
    tick();  // the nickname goes out too
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(http.header(0, "Authorization"), "Bearer old-token");
    // One refusal for each of the two calls, both delivered in the same poll. The first starts a
    // sign-in and the second joins it, so the count goes from 2 to 3 and not to 4.
    http.answer(401, R"({"error":"unknown token"})");
    http.answer(401, R"({"error":"unknown token"})");
    tick();
    ASSERT_EQ(http.sent.size(), 3u) << "both calls wait on one sign-in";
    EXPECT_EQ(http.sent[2].method, "POST");
    EXPECT_EQ(http.sent[2].url, "http://board.test/v1/players");
    EXPECT_TRUE(http.sent[2].headers.empty()) << "no token goes with a sign-in";
    http.answer(200, R"({"player_id":"new-id","token":"new-token"})");
    tick();
    // Two first tries, one sign-in and two repeats make 5; the repeats are requests 3 and 4.
    ASSERT_EQ(http.sent.size(), 5u);
    for (std::size_t i : {3u, 4u}) EXPECT_EQ(http.header(i, "Authorization"), "Bearer new-token");
    // Kept the same way as the first sign-in.
    nlohmann::json kept = nlohmann::json::parse(*items.read(online_storage::item::account))["accounts"][0];
    EXPECT_EQ(kept["server"], "http://board.test");
    EXPECT_EQ(kept["player_id"], "new-id");
    EXPECT_EQ(kept["token"], "new-token");
    EXPECT_EQ(online.games.player_id(), "new-id");
    // The second try's answer is the answer, even a 401: no loop.
    http.answer(401, R"({"error":"unknown token"})");
    // The 401 before this goes to the older repeat, the score lookup, and this 200 to the
    // nickname, so the error checked next is the score's.
    http.answer(200);
    tick();
    EXPECT_EQ(error, "unknown token (HTTP 401)");
    EXPECT_FALSE(mine);
    // One more frame, in which a client that kept retrying would send a sixth request.
    tick();
    EXPECT_EQ(http.sent.size(), 5u);
    EXPECT_TRUE(w.log.contains("signing in afresh"));
    // Tokens are secrets: neither the dropped one nor the new one may appear in a log line.
    for (const std::string& line : w.log.lines()) {
        EXPECT_EQ(line.find("old-token"), std::string::npos) << line;
        EXPECT_EQ(line.find("new-token"), std::string::npos) << line;
    }
}

TEST_F(online_client, a_failed_new_sign_in_answers_the_call_with_an_error_and_keeps_the_old_account) {
    signed_in_as("old-id", "old-token");
    std::string error;
    online.board.get_player_score("ranking", [&](std::optional<eng::leaderboard_entry>, std::string_view why) {
        error = std::string(why);
    });
    http.answer(401);
    tick();
    // The 401 has to be delivered by a tick first. Only then is the new sign-in the oldest waiting
    // request, so this failure goes to it and not to the score lookup.
    http.answer(0, "Couldn't connect to server");
    tick();
    tick();
    EXPECT_NE(error.find("signing in afresh failed"), std::string::npos) << error;
    EXPECT_EQ(nlohmann::json::parse(*items.read(online_storage::item::account))["accounts"][0]["token"], "old-token")
        << "the kept account stays";
    EXPECT_TRUE(online.board.offline());
}

TEST_F(online_client, offline_while_requests_find_no_server_and_back_with_the_first_answer) {
    EXPECT_FALSE(online.board.offline());
    std::string first, second;
    // No sign-in is needed to read the board, and the request leaves within the call itself, so it
    // can be answered without a tick in between.
    online.board.get_scores("ranking", 10, [&](auto, std::string_view why) { first = std::string(why); });
    http.answer(0, "Connection refused");
    tick();
    EXPECT_TRUE(online.board.offline());
    // Two shapes of error text: "server unreachable (...)" wraps the transport's words, while an
    // answer gives the server's own error followed by its status, as in "busy (HTTP 503)" below.
    EXPECT_EQ(first, "server unreachable (Connection refused)");
    online.board.get_scores("ranking", 10, [&](auto, std::string_view why) { second = std::string(why); });
    http.answer(503, R"({"error":"busy"})");
    tick();
    EXPECT_FALSE(online.board.offline()) << "a server that answers is there, even when busy";
    EXPECT_EQ(second, "busy (HTTP 503)");
}

TEST_F(online_client, an_entry_s_run_comes_from_the_replay_route_and_odd_ids_never_reach_a_path) {
    std::vector<std::uint8_t> got;
    std::string error = "unanswered";
    online.board.get_replay("0123abcd", [&](std::vector<std::uint8_t> file, std::string_view why) {
        got = std::move(file);
        error = std::string(why);
    });
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].url, "http://board.test/v1/replays/0123abcd");
    EXPECT_TRUE(http.sent[0].headers.empty()) << "the board's reads need no token";
    // The length is given because the body ends in a zero byte; taken as a plain C string it would
    // lose its fifth byte.
    http.answer(200, std::string("PPR\x01\x00", 5));
    tick();
    EXPECT_EQ(error, "");
    EXPECT_EQ(got, (std::vector<std::uint8_t>{'P', 'P', 'R', 1, 0}));
    // Put into the path as they are, these would change it: "../" climbs out of the route, "/"
    // adds a part, "?" starts a query, and the empty id leaves the route bare. Each is refused
    // with an error and no request.
    for (const char* odd : {"../players", "a/b", "id?x=1", "", "x y"}) {
        error.clear();
        online.board.get_replay(odd, [&](std::vector<std::uint8_t>, std::string_view why) { error = std::string(why); });
        tick();
        EXPECT_EQ(error, "not a player id of the server") << odd;
    }
    EXPECT_EQ(http.sent.size(), 1u);
}

TEST_F(online_client, only_the_run_that_made_the_high_score_is_queued_and_a_better_one_replaces_it) {
    auto run = test_run;
    // The claimed score of the queued run, -1 when nothing is queued and -2 when the bytes do not
    // decode, so a broken entry cannot pass for an empty queue.
    auto queued = [&]() -> std::int64_t {
        std::optional<std::string> bytes = items.read(online_storage::item::queued_post);
        if (!bytes) return -1;
        eng::replay_read r = eng::decode_replay(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
        return r.ok ? r.value.claim.score : -2;
    };
    // The second argument is the high score after the run. A run is queued when it has points and
    // equals that score, unless a better one is queued: 900 against 1200 is left out, 1200 against
    // 1200 goes in.
    online.board.run_done(run(0), 0);
    EXPECT_EQ(queued(), -1) << "a run of no points";
    online.board.run_done(run(900), 1200);
    EXPECT_EQ(queued(), -1) << "below the high score";
    online.board.run_done(run(1200), 1200);
    EXPECT_EQ(queued(), 1200);
    online.board.run_done(run(1500), 1500);
    EXPECT_EQ(queued(), 1500);
    online.board.run_done(run(1400), 1400);  // a high score set lower by hand
    EXPECT_EQ(queued(), 1500) << "a queued better run stays";
}

TEST_F(online_client, a_queued_run_leaves_the_queue_only_when_the_server_itself_decides_it) {
    struct row {
        const char* what;
        long status;
        std::string body;
        bool still_queued, offline;
    };
    // A body that is a JSON object counts as the server's own word, whatever the status; HTML, an
    // empty body, an array or garbage comes from something in between and counts as offline. The
    // run leaves the queue only on the server's word that it is taken, not valid or already
    // posted. Busy, flooded and too-large answers keep it, and so does a 200 whose numbers are
    // mistyped or out of range: the last huge rank is the largest unsigned 64-bit number, which
    // would read as -1 in a signed one.
    const row rows[] = {
        {"taken", 200, R"({"score":1200,"rank":3})", false, false},
        {"does not verify", 422, R"({"error":"replay does not reproduce its score"})", false, false},
        {"already posted", 409, R"({"error":"run already posted"})", false, false},
        {"no server", 0, "Connection refused", true, true},
        {"timed out", 0, "Timeout was reached", true, true},
        {"busy", 503, R"({"error":"every checker is busy"})", true, false},
        {"flood", 429, R"({"error":"too many requests"})", true, false},
        {"a proxy's error page", 502, "<html><body>Bad Gateway</body></html>", true, true},
        {"a captive portal", 200, "<!doctype html><title>Sign in to the Wi-Fi</title>", true, true},
        {"garbage", 200, "\x01\x02garbage", true, true},
        {"wrong-typed JSON", 200, R"({"score":"1200","rank":3})", true, false},
        {"a rank out of bounds", 200, R"({"score":1200,"rank":2147483647})", true, false},
        {"an unsigned huge rank", 200, R"({"score":1200,"rank":18446744073709551615})", true, false},
        {"a negative score", 200, R"({"score":-5,"rank":0})", true, false},
        {"a proxy's 422 page", 422, "<html>Unprocessable</html>", true, true},
        {"a proxy's body limit", 413, "<html>413 Request Entity Too Large</html>", true, true},
        {"the server's body limit", 413, R"({"error":"body too large"})", true, false},
        {"a redirect", 302, "", true, true},
        {"a JSON array", 200, "[1,2]", true, true},
    };
    signed_in_as("id", "token");
    for (const row& r : rows) {
        // Queued afresh for each row, as the rows before may have emptied the queue. The client
        // itself is shared, so each answer also has to set the offline state anew.
        items.write(online_storage::item::queued_post, run_bytes(1200));
        http.sent.clear();
        std::string error = "unanswered";
        online.board.add_score("ranking", 1200, [&](std::optional<eng::leaderboard_entry> e, std::string_view why) {
            error = e ? std::string() : std::string(why);
        });
        ASSERT_EQ(http.sent.size(), 1u) << r.what;
        EXPECT_EQ(http.sent[0].url, "http://board.test/v1/leaderboards/ranking/scores");
        http.answer(r.status, r.body);
        tick();
        EXPECT_EQ(online.board.post_queued(), r.still_queued) << r.what;
        EXPECT_EQ(online.board.offline(), r.offline) << r.what;
        // An entry comes back for the "taken" row alone. The 422 and 409 rows empty the queue too,
        // but still report an error.
        EXPECT_EQ(error.empty(), !r.still_queued && r.status == 200) << r.what << ": " << error;
    }
    EXPECT_TRUE(w.log.contains("too large for something between here and the server"));
}

TEST_F(online_client, a_post_that_did_not_land_goes_again_by_itself_later_and_later) {
    signed_in_as("id", "token");
    items.write(online_storage::item::queued_post, run_bytes(900));
    online.board.add_score("ranking", 900, nullptr);
    http.answer(0, "Connection refused");
    tick();
    ASSERT_EQ(http.sent.size(), 1u);
    // Lets time pass in whole one-second steps, as the retry wait is counted from the step given
    // to service_tick.
    auto seconds = [&](float s) {
        for (float t = 0; t < s; t += 1) w.service_tick(1);
    };
    // Stops 2 s short of the wait; the 3 s after it end 1 s past it, so the retry has to fall in
    // between. The same bracket is used below for the second wait, which is twice as long.
    seconds(online_leaderboard::first_retry_s - 2);
    EXPECT_EQ(http.sent.size(), 1u) << "not before the wait";
    seconds(3);
    ASSERT_EQ(http.sent.size(), 2u) << "the server is tried again";
    http.answer(503, R"({"error":"busy"})");
    tick();
    seconds(online_leaderboard::first_retry_s * 2 - 2);
    EXPECT_EQ(http.sent.size(), 2u) << "a longer wait after the second try";
    seconds(3);
    ASSERT_EQ(http.sent.size(), 3u);
    http.answer(200, R"({"score":900,"rank":0})");
    tick();
    EXPECT_FALSE(online.board.post_queued());
    EXPECT_TRUE(w.log.contains("posted on a later try"));
    // Twice the longest wait without a request shows that the retry timer has stopped and is not
    // merely slow.
    seconds(2 * online_leaderboard::last_retry_s);
    EXPECT_EQ(http.sent.size(), 3u) << "nothing left to post";
}

TEST_F(online_client, a_new_player_posts_the_best_run_kept_from_before) {
    std::string kept = run_bytes(750);
    // Set before the sign-in, because the client asks for the kept run once a new player's account
    // has arrived.
    online.board.kept_best_run = [&]() -> std::optional<std::string> { return kept; };
    online.games.sign_in_anonymously(nullptr);
    ASSERT_EQ(http.sent.size(), 1u);
    http.answer(200, R"({"player_id":"p1","token":"t1"})");
    tick();
    EXPECT_TRUE(online.board.post_queued()) << "the best made before going online is queued";
    // Queued byte for byte, not encoded again.
    EXPECT_EQ(*items.read(online_storage::item::queued_post), kept);
    online.board.add_score("ranking", 750, nullptr);
    EXPECT_EQ(http.sent.back().url, "http://board.test/v1/leaderboards/ranking/scores");
}

TEST_F(online_client, damaged_or_empty_queued_runs_are_set_aside_or_dropped_with_a_line_and_never_posted) {
    signed_in_as("id", "token");
    // An empty entry and one that does not decode are different cases, but both leave the queue
    // empty, so neither is tried again.
    items.write(online_storage::item::queued_post, "");
    online.board.add_score("ranking", 1, nullptr);
    EXPECT_TRUE(w.log.contains("the queued run was empty"));
    EXPECT_FALSE(online.board.post_queued());
    items.write(online_storage::item::queued_post, "not a replay");
    online.board.add_score("ranking", 1, nullptr);
    EXPECT_FALSE(online.board.post_queued());
    // Looks at the addresses and not at the count, since requests other than a score post would be
    // no fault here.
    for (const http_request& r : http.sent) EXPECT_EQ(r.url.find("/scores"), std::string::npos);
}

TEST_F(online_client, each_server_keeps_its_own_sign_in) {
    nlohmann::json both = {{"accounts",
                            {{{"server", "http://other.test"}, {"player_id", "o"}, {"token", "ot"}},
                             {{"server", "http://board.test"}, {"player_id", "b"}, {"token", "bt"}}}}};
    items.write(online_storage::item::account, both.dump());
    online.games.sign_in_anonymously(nullptr);
    tick();
    ASSERT_EQ(http.sent.size(), 1u) << "the kept sign-in is used, its token renewed";
    EXPECT_EQ(http.sent[0].url, "http://board.test/v1/players/me/token");
    EXPECT_EQ(http.header(0, "Authorization"), "Bearer bt");
    http.answer(200, R"({"player_id":"b","token":"bt2"})");
    tick();
    nlohmann::json kept = nlohmann::json::parse(*items.read(online_storage::item::account))["accounts"];
    ASSERT_EQ(kept.size(), 2u);
    // The client's own server was second in the list and is now first: the sign-in in use is
    // written at the front and the others follow it.
    EXPECT_EQ(kept[0]["token"], "bt2");
    EXPECT_EQ(kept[1]["server"], "http://other.test") << "the other server's sign-in stays as it was";
    EXPECT_EQ(kept[1]["token"], "ot");
}

TEST_F(online_client, requests_wait_for_the_token_swap_and_go_with_the_new_token) {
    items.write(online_storage::item::account, account("id", "old"));
    online.games.sign_in_anonymously(nullptr);
    tick();
    ASSERT_EQ(http.sent.size(), 1u);
    online.board.get_player_score("ranking", nullptr);
    // The call is held back, not refused: it leaves in the same tick that delivers the new token.
    EXPECT_EQ(http.sent.size(), 1u) << "held: sent with the old token it would be refused";
    http.answer(200, R"({"player_id":"id","token":"new"})");
    tick();
    ASSERT_EQ(http.sent.size(), 2u);
    EXPECT_EQ(http.header(1, "Authorization"), "Bearer new");
    EXPECT_EQ(nlohmann::json::parse(*items.read(online_storage::item::account))["accounts"][0]["token"], "new");
    for (const std::string& line : w.log.lines()) EXPECT_EQ(line.find("Bearer"), std::string::npos) << line;
}

TEST_F(online_client, a_server_that_cannot_swap_tokens_keeps_the_old_one) {
    // Three ways a renewal can fail: a server without the route, an answer for another player's
    // id, and no server at all. In each the old token has to stay in use.
    for (auto [status, body] : {std::pair<long, std::string>{404, R"({"error":"not found"})"},
                                {200, R"({"player_id":"someone-else","token":"x"})"},
                                {0, "Connection refused"}}) {
        items.write(online_storage::item::account, account("id", "old"));
        // A new client for each row, as the token is renewed once a start. It shares the transport
        // and the storage with the fixture's own client, which sends nothing in this test.
        online_services fresh{"http://board.test", http, items};
        eng::world ww;
        eng::services s2;
        fresh.install(ww, s2);
        // Cleared before the sign-in, so request 0 is the renewal and request 1 the score lookup.
        http.sent.clear();
        fresh.games.sign_in_anonymously(nullptr);
        http.answer(status, body);
        ww.service_tick(0.016f);
        ww.service_tick(0.016f);
        fresh.board.get_player_score("ranking", nullptr);
        ASSERT_EQ(http.sent.size(), 2u) << status;
        EXPECT_EQ(http.header(1, "Authorization"), "Bearer old") << status;
        // The lookup is answered before the row ends. Left waiting, its callback would outlive
        // this client and be first in line for the answer meant for the next row's renewal.
        http.answer(200, R"({"player_id":"id","player_name":"A#1","rank":0,"score":1})");
        ww.service_tick(0.016f);
    }
}

TEST_F(online_client, board_pages_with_numbers_out_of_bounds_are_not_shown) {
    // In turn: a rank at the 32-bit maximum, a score no 64-bit integer can hold, a negative rank,
    // and a name that is a number. Ranks count from 0, so 0 itself is valid.
    for (const char* page : {R"({"entries":[{"player_id":"a","player_name":"A#1","rank":2147483647,"score":5}]})",
                             R"({"entries":[{"player_id":"a","player_name":"A#1","rank":0,"score":1e300}]})",
                             R"({"entries":[{"player_id":"a","player_name":"A#1","rank":-1,"score":5}]})",
                             R"({"entries":[{"player_id":"a","player_name":7,"rank":0,"score":5}]})"}) {
        std::string error;
        online.board.get_scores("ranking", 10, [&](auto, std::string_view why) { error = std::string(why); });
        http.answer(200, page);
        tick();
        EXPECT_EQ(error, "malformed board") << page;
    }
}

// The boards besides "ranking": each one's top list, the player's entry and
// the entries round it go to that board's routes; a level board's rows
// carry their time, and a row's run downloads by its own id.
TEST_F(online_client, every_board_has_its_routes_and_its_rows_carry_their_run_and_time) {
    signed_in_as("me-id", "tok");
    for (const char* id : {"ranking", "weekly", "daily", "level-1", "level-8", "level-12"})
        EXPECT_TRUE(online.board.has_board(id)) << id;
    // A level board is "level-" and a number from 1 up without leading zeros, so that each board
    // has one name. "level-1/top" is refused because it would reach into another route.
    for (const char* id : {"", "monthly", "level-", "level-0", "level-x", "level-1/top", "../ranking", "level-01"})
        EXPECT_FALSE(online.board.has_board(id)) << id;

    std::vector<eng::leaderboard_entry> rows;
    std::string error = "unanswered";
    online.board.get_scores("level-3", 10, [&](std::vector<eng::leaderboard_entry> e, std::string_view why) {
        rows = std::move(e);
        error = std::string(why);
    });
    ASSERT_EQ(http.sent.size(), 1u);
    EXPECT_EQ(http.sent[0].url, "http://board.test/v1/leaderboards/level-3/top?limit=10");
    // The second row has a run id with a path in it and a negative time. Both fields are optional,
    // so they fall back to "" and -1 and the row is still shown, unlike a bad rank or score, which
    // spoils the page.
    http.answer(200, R"({"board":"level-3","entries":[)"
                     R"({"player_id":"a","player_name":"A#1","rank":0,"score":900,"run_id":"00ff","version":"1","time_ms":65300},)"
                     R"({"player_id":"b","player_name":"B#2","rank":1,"score":800,"run_id":"../x","time_ms":-5}]})");
    tick();
    EXPECT_EQ(error, "");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].run_id, "00ff");
    EXPECT_EQ(rows[0].time_ms, 65300);
    EXPECT_EQ(rows[1].run_id, "") << "an id that would change a path is left out, the row stays";
    EXPECT_EQ(rows[1].time_ms, -1);

    // The player's entry and the entries round it go with the token.
    std::string own_error = "unanswered";
    online.board.get_player_score("weekly", [&](std::optional<eng::leaderboard_entry>, std::string_view why) {
        own_error = std::string(why);
    });
    std::string around_error = "unanswered";
    online.board.get_around_me("daily", 5, [&](std::vector<eng::leaderboard_entry> e, std::string_view why) {
        rows = std::move(e);
        around_error = std::string(why);
    });
    ASSERT_EQ(http.sent.size(), 3u);
    EXPECT_EQ(http.sent[1].url, "http://board.test/v1/leaderboards/weekly/me");
    EXPECT_EQ(http.sent[2].url, "http://board.test/v1/leaderboards/daily/around-me?radius=5");
    for (std::size_t i : {1u, 2u}) EXPECT_EQ(http.header(i, "Authorization"), "Bearer tok");
    // Answers go out in the order of sending: the 404 to the weekly lookup, the 200 to the daily
    // neighbours.
    http.answer(404, R"({"error":"no entry"})");
    http.answer(200, R"({"entries":[{"player_id":"x","player_name":"X#3","rank":41,"score":50},)"
                     R"({"player_id":"me-id","player_name":"Me#4","rank":42,"score":40}]})");
    tick();
    EXPECT_EQ(own_error, eng::no_entry_error) << "no entry this week is a state, not a failure";
    EXPECT_EQ(around_error, "");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].rank, 42);

    // No entry round the player either way the server says it.
    for (auto [status, body] : {std::pair{404L, R"({"error":"no entry"})"}, std::pair{200L, R"({"entries":[]})"}}) {
        // Reset each time round, so the answer of the case before cannot pass for this one's.
        around_error = "unanswered";
        online.board.get_around_me("weekly", 5, [&](auto, std::string_view why) { around_error = std::string(why); });
        http.answer(status, body);
        tick();
        EXPECT_EQ(around_error, eng::no_entry_error) << body;
    }

    // A row's own run, by its id; odd ids and boards never reach a path.
    std::string run_error = "unanswered";
    online.board.get_run("00ff", [&](std::vector<std::uint8_t>, std::string_view why) { run_error = std::string(why); });
    EXPECT_EQ(http.sent.back().url, "http://board.test/v1/runs/00ff");
    http.answer(200, "PPR");
    tick();
    EXPECT_EQ(run_error, "");
    // The three calls that follow are turned down by the client itself, so the count must not
    // move, though each still gets its error through the callback.
    const std::size_t before = http.sent.size();
    online.board.get_run("../players", [&](auto, std::string_view why) { run_error = std::string(why); });
    online.board.get_scores("level-1/../../x", 10, [&](auto, std::string_view why) { error = std::string(why); });
    online.board.get_around_me("monthly", 5, [&](auto, std::string_view why) { around_error = std::string(why); });
    tick();
    EXPECT_EQ(http.sent.size(), before);
    EXPECT_EQ(run_error, "not a run id of the server");
    EXPECT_NE(error.find("no leaderboard named"), std::string::npos) << error;
    EXPECT_NE(around_error.find("no leaderboard named"), std::string::npos) << around_error;
}

} // namespace
