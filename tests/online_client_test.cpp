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
    std::vector<http_request> sent;

    void send(http_request r, done_fn done) override {
        sent.push_back(r);
        waiting_.push_back(std::move(done));
    }
    void poll() override {
        std::deque<std::pair<done_fn, http_response>> due;
        due.swap(ready_);
        for (auto& [done, a] : due) done(std::move(a));
    }
    int pending() const override { return static_cast<int>(waiting_.size() + ready_.size()); }

    // The oldest request gets this answer on the next poll.
    void answer(long status, std::string body = {}) {
        ASSERT_FALSE(waiting_.empty());
        http_response a;
        a.status = status;
        if (status == 0) a.error = std::move(body);
        else a.body = std::move(body);
        ready_.push_back({std::move(waiting_.front()), std::move(a)});
        waiting_.pop_front();
    }
    std::string header(std::size_t i, std::string_view name) const {
        for (const std::string& h : sent.at(i).headers)
            if (h.starts_with(name)) return h.substr(name.size() + 2);
        return {};
    }

private:
    std::deque<done_fn> waiting_;
    std::deque<std::pair<done_fn, http_response>> ready_;
};

std::string account(const char* id, const char* token) {
    return nlohmann::json{{"server", "http://board.test"}, {"player_id", id}, {"token", token}}.dump();
}

class online_client : public ::testing::Test {
protected:
    eng::world w;
    eng::services svc;
    scripted_http http;
    memory_online_storage items;
    online_services online{"http://board.test", http, items};

    void SetUp() override { online.install(w, svc); }
    void tick() { w.service_tick(0.016f); }
    // Signed in with a token the server may have forgotten.
    void signed_in_as(const char* id, const char* token) {
        items.write(online_storage::item::account, account(id, token));
        bool done = false;
        online.games.sign_in_anonymously([&](std::string_view) { done = true; });
        tick();
        ASSERT_TRUE(done);
        ASSERT_TRUE(http.sent.empty()) << "a kept sign-in needs no request";
    }
};

TEST_F(online_client, a_forgotten_token_brings_one_new_sign_in_and_each_call_once_more) {
    signed_in_as("old-id", "old-token");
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
    http.answer(401, R"({"error":"unknown token"})");
    http.answer(401, R"({"error":"unknown token"})");
    tick();
    ASSERT_EQ(http.sent.size(), 3u) << "both calls wait on one sign-in";
    EXPECT_EQ(http.sent[2].method, "POST");
    EXPECT_EQ(http.sent[2].url, "http://board.test/v1/players");
    EXPECT_TRUE(http.sent[2].headers.empty()) << "no token goes with a sign-in";
    http.answer(200, R"({"player_id":"new-id","token":"new-token"})");
    tick();
    ASSERT_EQ(http.sent.size(), 5u);
    for (std::size_t i : {3u, 4u}) EXPECT_EQ(http.header(i, "Authorization"), "Bearer new-token");
    // Kept the same way as the first sign-in.
    nlohmann::json kept = nlohmann::json::parse(*items.read(online_storage::item::account));
    EXPECT_EQ(kept["player_id"], "new-id");
    EXPECT_EQ(kept["token"], "new-token");
    EXPECT_EQ(online.games.player_id(), "new-id");
    // The second try's answer is the answer, even a 401: no loop.
    http.answer(401, R"({"error":"unknown token"})");
    http.answer(200);
    tick();
    EXPECT_EQ(error, "unknown token (HTTP 401)");
    EXPECT_FALSE(mine);
    tick();
    EXPECT_EQ(http.sent.size(), 5u);
    EXPECT_TRUE(w.log.contains("signing in afresh"));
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
    http.answer(0, "Couldn't connect to server");
    tick();
    tick();
    EXPECT_NE(error.find("signing in afresh failed"), std::string::npos) << error;
    EXPECT_EQ(nlohmann::json::parse(*items.read(online_storage::item::account))["token"], "old-token");
    EXPECT_TRUE(online.board.offline());
}

TEST_F(online_client, offline_while_requests_find_no_server_and_back_with_the_first_answer) {
    EXPECT_FALSE(online.board.offline());
    std::string first, second;
    online.board.get_scores("ranking", 10, [&](auto, std::string_view why) { first = std::string(why); });
    http.answer(0, "Connection refused");
    tick();
    EXPECT_TRUE(online.board.offline());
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
    http.answer(200, std::string("PPR\x01\x00", 5));
    tick();
    EXPECT_EQ(error, "");
    EXPECT_EQ(got, (std::vector<std::uint8_t>{'P', 'P', 'R', 1, 0}));
    for (const char* odd : {"../players", "a/b", "id?x=1", "", "x y"}) {
        error.clear();
        online.board.get_replay(odd, [&](std::vector<std::uint8_t>, std::string_view why) { error = std::string(why); });
        tick();
        EXPECT_EQ(error, "not a player id of the server") << odd;
    }
    EXPECT_EQ(http.sent.size(), 1u);
}

TEST_F(online_client, only_the_run_that_made_the_high_score_is_queued_and_a_better_one_replaces_it) {
    auto run = [](std::int64_t score) {
        eng::replay r;
        r.game_version = "test";
        r.start.scene = "fase1";
        r.claim.score = score;
        r.ticks = 1;
        r.claim.frames = 1;
        return r;
    };
    auto queued = [&]() -> std::int64_t {
        std::optional<std::string> bytes = items.read(online_storage::item::queued_post);
        if (!bytes) return -1;
        eng::replay_read r = eng::decode_replay(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
        return r.ok ? r.value.claim.score : -2;
    };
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

} // namespace
