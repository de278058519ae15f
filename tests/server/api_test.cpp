// The API over loopback: what a client sends and what it gets back.
#include "server/replay_check_process.hpp"
#include "test_server_fixture.hpp"

#include <gtest/gtest.h>

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <atomic>
#include <sstream>
#include <csignal>
#include <thread>

namespace srv {
namespace {

using test::http_client;
using test::test_replay;

// Gives each test its own server on loopback and a client bound to it, both built afresh by gtest,
// so boards, counters and limits start empty and no test depends on another. Tests drive the API
// through the client and read status, headers and JSON from the reply; where a reply cannot show
// what was kept, they look into the server's store or stats directly.
class api_test : public ::testing::Test {
protected:
    // Must stay declared before client, whose initialiser calls server.client(); members are
    // initialised in declaration order.
    test::running_server server{test::loopback_options("")};
    http_client client = server.client();
};

TEST_F(api_test, a_player_signs_in_names_posts_and_finds_the_score_on_the_board) {
    const auto [id, token] = client.sign_in();
    ASSERT_EQ(id.size(), 32u);
    ASSERT_EQ(token.size(), 64u);

    const auto named = client.send("PUT", "/v1/players/me/name", R"({"name":"Ace"})", token);
    ASSERT_EQ(named.status, 200) << named.body;
    const std::string tagged = named.json()["player_name"];
    EXPECT_TRUE(tagged.starts_with("Ace#"));
    // "Ace#" takes four of the eight characters, which leaves a tag of four after the hash. The
    // tag's text is not fixed here, so later checks compare against this stored value.
    EXPECT_EQ(tagged.size(), 8u);

    const auto posted = client.post_replay(token, test_replay(4200, "run-1"));
    ASSERT_EQ(posted.status, 200) << posted.body;
    // Ranks count from 0, so the sole entry has rank 0. The extra parentheses keep the macro from
    // splitting the braced JSON at its commas.
    EXPECT_EQ(posted.json(), (nlohmann::json{{"score", 4200}, {"rank", 0}}));

    const auto top = client.send("GET", "/v1/leaderboards/ranking/top?limit=10").json();
    // An ASSERT, because the lines below index entry 0 and would read past an empty array if the
    // test went on.
    ASSERT_EQ(top["entries"].size(), 1u);
    const std::string run_id = top["entries"][0].value("run_id", "");
    // Compares the whole object, so a field added to or dropped from a board entry fails here.
    // run_id was read from this same entry and therefore always matches; it is really tested by
    // its length and by fetching the run with it below.
    EXPECT_EQ(top["entries"][0], (nlohmann::json{{"player_id", id}, {"player_name", tagged}, {"rank", 0},
                                                 {"score", 4200}, {"run_id", run_id}, {"version", "test"}}));
    EXPECT_EQ(run_id.size(), 64u);

    const auto me = client.send("GET", "/v1/leaderboards/ranking/me", {}, token);
    ASSERT_EQ(me.status, 200);
    EXPECT_EQ(me.json()["score"], 4200);
    EXPECT_EQ(me.json()["rank"], 0);

    const auto replay = client.send("GET", "/v1/replays/" + id);
    ASSERT_EQ(replay.status, 200);
    EXPECT_EQ(replay.content_type, "application/octet-stream");
    EXPECT_EQ(replay.body, test_replay(4200, "run-1"));
    const auto run = client.send("GET", "/v1/runs/" + run_id);
    ASSERT_EQ(run.status, 200);
    EXPECT_EQ(run.content_type, "application/octet-stream");
    // The player's replay and the run's replay are two routes to the same bytes while the player
    // has one run.
    EXPECT_EQ(run.body, replay.body);
}

TEST(api_tokens, a_rotated_token_replaces_the_old_one_at_once_and_neither_is_logged) {
    auto options = test::loopback_options(test::temp_dir("tokens"));
    // The log, the verifier and the token list are declared outside the inner block because they
    // must outlive the server: it is handed pointers or references to the first two, and the
    // tokens are searched for in the log after it has stopped.
    std::ostringstream log;
    test::text_replay_verifier checker;
    std::vector<std::string> tokens;
    {
        leaderboard_server server(options, checker, &log);
        server.start();
        http_client client(server.port());
        const auto [id, old_token] = client.sign_in();
        ASSERT_EQ(client.send("PUT", "/v1/players/me/name", R"({"name":"Ace"})", old_token).status, 200);
        ASSERT_EQ(client.post_replay(old_token, test_replay(900, "kept")).status, 200);

        const auto rotated = client.send("POST", "/v1/players/me/token", {}, old_token);
        ASSERT_EQ(rotated.status, 200) << rotated.body;
        EXPECT_EQ(rotated.json()["player_id"], id);
        const std::string token = rotated.json()["token"];
        EXPECT_EQ(token.size(), 64u);
        EXPECT_NE(token, old_token);
        // Both tokens are kept so that the log can be searched for each of them at the end.
        tokens = {old_token, token};

        // The old token is gone for every call, a second rotation with it included.
        for (const auto& [method, path] : std::vector<std::pair<std::string, std::string>>{
                 {"GET", "/v1/leaderboards/ranking/me"}, {"POST", "/v1/players/me/token"}, {"PUT", "/v1/players/me/name"}}) {
            const auto stale = client.send(method, path, method == "PUT" ? R"({"name":"X"})" : "", old_token);
            EXPECT_EQ(stale.status, 401) << method << " " << path;
        }
        // The new one is the same player, entry and name included.
        const auto me = client.send("GET", "/v1/leaderboards/ranking/me", {}, token);
        ASSERT_EQ(me.status, 200);
        EXPECT_EQ(me.json()["player_id"], id);
        EXPECT_EQ(me.json()["score"], 900);
        EXPECT_TRUE(me.json()["player_name"].get<std::string>().starts_with("Ace#"));

        const auto other = client.sign_in();
        // A valid token for one player does not allow rotating another's: that is 403, not 401,
        // since the caller is known but not entitled.
        EXPECT_EQ(client.send("POST", "/v1/players/" + other.first + "/token", {}, token).status, 403);
        // Naming oneself by id works like "me" and rotates again, so from here on `token` is
        // itself out of date.
        const auto again = client.send("POST", "/v1/players/" + id + "/token", {}, token);
        EXPECT_EQ(again.status, 200);
        tokens.push_back(again.json().value("token", ""));
        // Sent with the token that was just replaced, yet 405 is expected rather than 401: the
        // method is judged before the token. The next line has the right method and no token, and
        // gets 401.
        EXPECT_EQ(client.send("GET", "/v1/players/me/token", {}, token).status, 405);
        EXPECT_EQ(client.send("POST", "/v1/players/me/token").status, 401);
        // Stops the server before the log is read, so that no request is still writing to the
        // stream.
        server.stop_and_wait();
    }
    // Shows that the rotation requests were logged at all; without this, an empty log would pass
    // the search for tokens below.
    EXPECT_NE(log.str().find("/v1/players/me/token"), std::string::npos);
    // A token that failed to arrive was stored as "", which find() locates at position 0, so it
    // fails this check instead of slipping through.
    for (const auto& t : tokens) EXPECT_EQ(log.str().find(t), std::string::npos);
    std::filesystem::remove_all(options.data_dir);
}

TEST_F(api_test, a_name_is_stored_and_shown_in_nfc) {
    const auto [id, token] = client.sign_in();
    // The raw string sends the escape as it stands, and the server's JSON parser turns it into e
    // followed by a combining diaeresis. NFC joins the two into the single character U+00EB, which
    // the next check expects before the hash.
    const auto named = client.send("PUT", "/v1/players/me/name", R"({"name":"Zoe\u0308"})", token);
    ASSERT_EQ(named.status, 200) << named.body;
    EXPECT_TRUE(named.json()["player_name"].get<std::string>().starts_with("Zo\u00eb#")) << named.body;
    ASSERT_EQ(client.post_replay(token, test_replay(10, "nfc")).status, 200);
    const auto top = client.send("GET", "/v1/leaderboards/ranking/top").json();
    EXPECT_EQ(top["entries"][0]["player_name"], named.json()["player_name"]);
}

TEST_F(api_test, a_lower_score_keeps_the_best_and_ranks_follow_scores) {
    std::vector<std::pair<std::string, std::string>> players;
    for (int i = 0; i < 5; ++i) {
        players.push_back(client.sign_in());
        // Scores are 100, 200, 300, 400 and 500, so players[4] leads and players[2] is in the
        // middle with rank 2. In each pair, first is the player id and second the token.
        ASSERT_EQ(client.post_replay(players.back().second, test_replay(100 * (i + 1), "p")).status, 200);
    }
    const auto lower = client.post_replay(players[4].second, test_replay(10, "low"));
    ASSERT_EQ(lower.status, 200);
    // The reply reports the player's standing, not the run just sent: posting 10 after 500 still
    // answers score 500 and rank 0.
    EXPECT_EQ(lower.json(), (nlohmann::json{{"score", 500}, {"rank", 0}}));

    // auto without a reference copies the array out, so it does not depend on how long the parsed
    // reply lives.
    const auto top = client.send("GET", "/v1/leaderboards/ranking/top?limit=3").json()["entries"];
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0]["score"], 500);
    EXPECT_EQ(top[2]["score"], 300);
    EXPECT_EQ(top[2]["rank"], 2);

    // Radius 1 around rank 2 gives ranks 1 to 3, that is the scores 400, 300 and 200, with the
    // caller in the middle row.
    const auto around = client.send("GET", "/v1/leaderboards/ranking/around-me?radius=1", {}, players[2].second);
    ASSERT_EQ(around.status, 200);
    const auto rows = around.json()["entries"];
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]["score"], 400);
    EXPECT_EQ(rows[1]["player_id"], players[2].first);
    EXPECT_EQ(rows[2]["score"], 200);
}

TEST_F(api_test, every_bad_request_gets_its_status_and_a_json_error_and_changes_nothing) {
    const auto [id, token] = client.sign_in();
    const auto [other_id, other_token] = client.sign_in();
    // This accepted run is what the two 409 rows at the end of the table collide with; change its
    // score or text and they no longer are duplicates.
    ASSERT_EQ(client.post_replay(token, test_replay(77, "first")).status, 200);
    // The raw body is kept, not parsed, so the comparison after the loop notices any difference at
    // all in the board.
    const std::string board_before = client.send("GET", "/v1/leaderboards/ranking/top?limit=100").body;
    // As long as a real token but never issued, so it tests the lookup, while "not-a-token" in the
    // table tests the form. Both must give 401.
    const std::string bad_token = std::string(64, 'a');

    struct row {
        std::string what, method, target, body, token;
        int status;
    };
    // Some rows fix the order of checks. A radius of 51 gives 400 with a good token but 401 with
    // an unknown one, so the token is judged before the query. The overlong name has 17 characters
    // and is a 400, while a 10000-character one is a 413, refused for its size. The last two rows
    // show that a replay counts as a duplicate by its content, whoever sends it.
    const std::vector<row> rows{
        {"unknown route", "GET", "/v1/nothing", "", "", 404},
        {"unknown board", "GET", "/v1/leaderboards/other/top", "", "", 404},
        {"wrong method", "DELETE", "/v1/leaderboards/ranking/top", "", "", 405},
        {"no token", "GET", "/v1/leaderboards/ranking/me", "", "", 401},
        {"unknown token", "GET", "/v1/leaderboards/ranking/me", "", bad_token, 401},
        {"malformed token", "PUT", "/v1/players/me/name", R"({"name":"x"})", "not-a-token", 401},
        {"another player's name", "PUT", "/v1/players/" + other_id + "/name", R"({"name":"x"})", token, 403},
        {"malformed JSON", "PUT", "/v1/players/me/name", R"({"name":)", token, 400},
        {"not an object", "PUT", "/v1/players/me/name", R"(["Ace"])", token, 400},
        {"name of the wrong type", "PUT", "/v1/players/me/name", R"({"name":42})", token, 400},
        {"no name", "PUT", "/v1/players/me/name", R"({"nick":"Ace"})", token, 400},
        {"name too long", "PUT", "/v1/players/me/name", R"({"name":"Seventeen_chars_x"})", token, 400},
        {"control character", "PUT", "/v1/players/me/name", R"({"name":"a\u0007b"})", token, 400},
        {"right-to-left override", "PUT", "/v1/players/me/name", R"({"name":"\u202eevil"})", token, 400},
        {"Cyrillic among Latin", "PUT", "/v1/players/me/name", R"({"name":"P\u0430yPal"})", token, 400},
        {"huge JSON body", "PUT", "/v1/players/me/name", "{\"name\":\"" + std::string(10000, 'a') + "\"}", token, 413},
        {"limit too big", "GET", "/v1/leaderboards/ranking/top?limit=101", "", "", 400},
        {"limit zero", "GET", "/v1/leaderboards/ranking/top?limit=0", "", "", 400},
        {"limit not a number", "GET", "/v1/leaderboards/ranking/top?limit=ten", "", "", 400},
        {"radius too big", "GET", "/v1/leaderboards/ranking/around-me?radius=51", "", token, 400},
        {"radius too big, unknown token", "GET", "/v1/leaderboards/ranking/around-me?radius=51", "", bad_token, 401},
        {"unknown token around", "GET", "/v1/leaderboards/ranking/around-me", "", bad_token, 401},
        {"no entry yet", "GET", "/v1/leaderboards/ranking/me", "", other_token, 404},
        {"no entry around", "GET", "/v1/leaderboards/ranking/around-me", "", other_token, 404},
        {"replay of nobody", "GET", "/v1/replays/" + std::string(32, '0'), "", "", 404},
        {"replay path games", "GET", "/v1/replays/..%2F..%2Fetc", "", "", 404},
        {"empty replay", "POST", "/v1/leaderboards/ranking/scores", "", token, 400},
        {"replay that does not verify", "POST", "/v1/leaderboards/ranking/scores", test_replay(9999, "mismatch"), token, 422},
        {"replay of another version", "POST", "/v1/leaderboards/ranking/scores", "test-replay version=old", token, 422},
        {"replay too long to play", "POST", "/v1/leaderboards/ranking/scores", "test-replay long", token, 422},
        {"not a replay", "POST", "/v1/leaderboards/ranking/scores", "\x01\x02garbage", token, 422},
        {"the same replay again", "POST", "/v1/leaderboards/ranking/scores", test_replay(77, "first"), token, 409},
        {"someone else's replay", "POST", "/v1/leaderboards/ranking/scores", test_replay(77, "first"), other_token, 409},
    };
    for (const auto& r : rows) {
        const auto reply = client.send(r.method, r.target, r.body, r.token);
        EXPECT_EQ(reply.status, r.status) << r.what << ": " << reply.body;
        const auto j = reply.json();
        // The order matters: contains() is asked first because indexing a const JSON object with a
        // missing key is undefined in nlohmann::json.
        EXPECT_TRUE(j.is_object() && j.contains("error") && j["error"].is_string()) << r.what << ": " << reply.body;
        // HTTP requires a 401 to name the scheme to authenticate with, so each one must carry this
        // header.
        if (r.status == 401) {
            EXPECT_EQ(reply.www_authenticate, "Bearer") << r.what;
        }
    }
    EXPECT_EQ(client.send("GET", "/v1/leaderboards/ranking/top?limit=100").body, board_before);
    // The second player sent a duplicate and was refused, and must not have gained an entry from
    // it.
    EXPECT_EQ(client.send("GET", "/v1/leaderboards/ranking/me", {}, other_token).status, 404);
}

TEST_F(api_test, posts_are_counted_by_board_and_outcome_in_the_metrics) {
    const auto [id, token] = client.sign_in();
    const auto [other_id, other_token] = client.sign_in();
    // Posts run in this order and depend on it: 300 is kept_best because 500 came first, and the
    // second "best" is a duplicate because the first was taken.
    const struct {
        std::string token, replay;
        int status;
    } posts[] = {
        {token, test_replay(500, "best"), 200},           // recorded
        {token, test_replay(300, "lower"), 200},          // kept_best
        {other_token, test_replay(500, "best"), 409},     // duplicate
        {token, test_replay(900, "mismatch"), 422},       // refused: its check
        {other_token, "not a replay", 422},               // refused: malformed
        {other_token, test_replay(100, "second"), 200},   // recorded
    };
    for (const auto& p : posts) EXPECT_EQ(client.post_replay(p.token, p.replay).status, p.status) << p.replay;
    EXPECT_EQ(client.post_replay(std::string(64, 'a'), test_replay(1, "nobody")).status, 401);  // no one's post
    // Held as a reference and read again further down, where higher counts are expected, so it has
    // to show the live counters and not a snapshot.
    const auto& stats = server.server().stats();
    // The four outcomes add up to 2 + 1 + 1 + 2 = 6, the number of rows in the table; the post
    // with an unknown token is in none of them.
    EXPECT_EQ(stats.board_posts("ranking", board_post::recorded), 2u);
    EXPECT_EQ(stats.board_posts("ranking", board_post::kept_best), 1u);
    EXPECT_EQ(stats.board_posts("ranking", board_post::duplicate), 1u);
    EXPECT_EQ(stats.board_posts("ranking", board_post::refused), 2u);
    const std::string text = client.send("GET", "/metrics").body;
    EXPECT_NE(text.find("pp_board_posts_total{board=\"ranking\",outcome=\"kept_best\"} 1\n"), std::string::npos) << text;
    // The other boards a run enters count it too: a lower run that won level 1 better.
    const auto [third, third_token] = client.sign_in();
    // The second run's total of 700 is below 800, so ranking counts it as kept_best, from 1 to 2.
    // Its level 1 part, 300 against 200, is an improvement, so level-1 counts both runs as
    // recorded.
    ASSERT_EQ(client.post_replay(third_token, test_replay(800, "level=1:200:9000")).status, 200);
    ASSERT_EQ(client.post_replay(third_token, test_replay(700, "level=1:300:8000")).status, 200);
    EXPECT_EQ(stats.board_posts("ranking", board_post::recorded), 3u);
    EXPECT_EQ(stats.board_posts("ranking", board_post::kept_best), 2u);
    for (const char* board : {"weekly", "daily"}) {
        EXPECT_EQ(stats.board_posts(board, board_post::recorded), 3u) << board;  // the first posts of three players
        EXPECT_EQ(stats.board_posts(board, board_post::kept_best), 2u) << board;
        // Refused posts show on ranking, where there are two, but not on these boards: a run that
        // fails its check never gets as far as entering them.
        EXPECT_EQ(stats.board_posts(board, board_post::refused), 0u) << board;
    }
    EXPECT_EQ(stats.board_posts("level-1", board_post::recorded), 2u);
    // No run here has a level 2 part, and asking for a board without posts gives 0.
    EXPECT_EQ(stats.board_posts("level-2", board_post::recorded), 0u);
}

TEST_F(api_test, a_replay_larger_than_the_cap_is_refused_before_it_is_read) {
    const auto [id, token] = client.sign_in();
    // Three MiB of filler that is no replay: the answer is 413 for the size and not 422 for the
    // content, so the size is judged first.
    const auto reply = client.post_replay(token, std::string(3 * 1024 * 1024, 'x'));
    EXPECT_EQ(reply.status, 413);
    EXPECT_TRUE(reply.json().contains("error"));
    EXPECT_EQ(server.server().store().entry_of(id), std::nullopt);
}

TEST_F(api_test, health_and_metrics) {
    const auto health = client.send("GET", "/healthz");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.json()["status"], "ok");
    const auto [id, token] = client.sign_in();
    client.post_replay(token, test_replay(5, "m"));
    // Same score, but the text contains "mismatch", which makes the test verifier refuse it. The
    // two posts thus give one 200 and one 422, one accepted and one rejected check, and a duration
    // count of 2.
    client.post_replay(token, test_replay(5, "m mismatch"));
    // Counted under the route label "unknown" and not under its path, so made-up paths do not each
    // add a series to the metrics.
    client.send("GET", "/v1/nowhere");
    // Fetched last, when the earlier requests have been answered; the queue gauge is 0 because no
    // check is left waiting.
    const auto m = client.send("GET", "/metrics");
    EXPECT_EQ(m.status, 200);
    EXPECT_TRUE(m.content_type.starts_with("text/plain"));
    for (const char* line : {"pp_http_requests_total{route=\"sign_in\",status=\"200\"} 1",
                             "pp_http_requests_total{route=\"post_score\",status=\"200\"} 1",
                             "pp_http_requests_total{route=\"post_score\",status=\"422\"} 1",
                             "pp_http_requests_total{route=\"unknown\",status=\"404\"} 1",
                             "pp_verifications_total{result=\"accepted\"} 1",
                             "pp_verifications_total{result=\"rejected\"} 1", "pp_verification_queue_length 0",
                             "pp_http_request_duration_seconds_count{route=\"post_score\"} 2"})
        EXPECT_NE(m.body.find(line), std::string::npos) << line;
}

// Browser pages of the origins the server was given may call it; others
// get no CORS header at all, so their browser keeps the answers from them.
class cors_test : public ::testing::Test {
protected:
    static server_options with_origins() {
        server_options o = test::loopback_options("");
        o.http.cors.origins = {"http://127.0.0.1:8000", "https://play.example.org"};
        return o;
    }
    test::running_server server{with_origins()};
    http_client client = server.client();

    // Sends what a browser sends ahead of a cross-origin call: OPTIONS with the origin, the method
    // and the headers it wants to use. No token goes with it, since browsers send preflights
    // without credentials, so the server must answer without asking for one.
    test::http_reply preflight(const std::string& origin, const std::string& target, const std::string& method) {
        return client.send("OPTIONS", target, {}, {}, {},
                           {{"Origin", origin},
                            {"Access-Control-Request-Method", method},
                            {"Access-Control-Request-Headers", "authorization, content-type"}});
    }
    // An ordinary call with an Origin header added, as a page's script would make it. The reply is
    // returned whole, since it is up to the browser, not the server, to withhold it.
    test::http_reply from(const std::string& origin, const std::string& method, const std::string& target,
                          const std::string& body = {}, const std::string& token = {}) {
        return client.send(method, target, body, token, "application/json", {{"Origin", origin}});
    }
};

TEST_F(cors_test, an_allowed_origin_gets_its_preflight_answered_and_its_answers_marked) {
    const struct {
        const char* target;
        const char* method;
    } calls[] = {
        {"/v1/players", "POST"},
        {"/v1/players/me/name", "PUT"},
        {"/v1/leaderboards/ranking/scores", "POST"},
        {"/v1/leaderboards/ranking/me", "GET"},
    };
    for (const auto& c : calls) {
        SCOPED_TRACE(c.target);
        const auto pre = preflight("https://play.example.org", c.target, c.method);
        EXPECT_EQ(pre.status, 204);
        EXPECT_EQ(pre.body, "");
        // The caller's own origin is echoed, not a wildcard and not the whole list; the header can
        // hold just one origin.
        EXPECT_EQ(pre.field("access-control-allow-origin"), "https://play.example.org");
        EXPECT_NE(pre.field("access-control-allow-methods").find(c.method), std::string::npos);
        EXPECT_NE(pre.field("access-control-allow-headers").find("Authorization"), std::string::npos);
        EXPECT_NE(pre.field("access-control-allow-headers").find("Content-Type"), std::string::npos);
        // Without this header browsers keep back answers to requests made with cookies. Callers
        // pass their token in Authorization, so nothing here needs it.
        EXPECT_EQ(pre.fields.count("access-control-allow-credentials"), 0u);
        // The answer differs by origin, so a cache must not hand one origin's copy to another.
        EXPECT_EQ(pre.field("vary"), "Origin");
    }
    const auto signed_in = from("http://127.0.0.1:8000", "POST", "/v1/players");
    ASSERT_EQ(signed_in.status, 200);
    EXPECT_EQ(signed_in.field("access-control-allow-origin"), "http://127.0.0.1:8000");
    // Browsers hide most response headers from scripts; unless Retry-After is exposed, a page
    // could not tell how long to wait.
    EXPECT_EQ(signed_in.field("access-control-expose-headers"), "Retry-After");
    const std::string token = signed_in.json()["token"];
    // Errors too, so that the page can tell a refusal from a lost network.
    const auto bad = from("http://127.0.0.1:8000", "PUT", "/v1/players/me/name", R"({"name":""})", token);
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.field("access-control-allow-origin"), "http://127.0.0.1:8000");
    const auto unknown = from("http://127.0.0.1:8000", "GET", "/v1/nothing");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(unknown.field("access-control-allow-origin"), "http://127.0.0.1:8000");
}

TEST_F(cors_test, other_origins_get_no_cors_header_and_their_preflight_is_refused) {
    // Near misses of the allowed origins: another port, a foreign host, the "null" of opaque
    // origins, an allowed origin with a suffix, and one in capitals. Matching must be on the exact
    // string; a prefix test would let the suffixed one in.
    const char* others[] = {"http://127.0.0.1:8001", "http://evil.example", "null", "https://play.example.org.evil",
                            "HTTPS://PLAY.EXAMPLE.ORG"};
    for (const char* origin : others) {
        SCOPED_TRACE(origin);
        const auto pre = preflight(origin, "/v1/players", "POST");
        EXPECT_EQ(pre.status, 403);
        EXPECT_TRUE(pre.json().contains("error"));
        const auto read = from(origin, "GET", "/v1/leaderboards/ranking/top?limit=10");
        EXPECT_EQ(read.status, 200);  // answered as to any client; the browser hides it from the page
        // Looks for the prefix in both replies, so a single stray CORS header fails, not just a
        // missing refusal.
        for (const auto* h : {&pre, &read})
            for (const auto& [name, value] : h->fields) EXPECT_FALSE(name.starts_with("access-control-")) << name;
    }
}

TEST(cors_off, without_origins_no_request_gets_cors_headers) {
    test::running_server server{test::loopback_options("")};
    http_client client = server.client();
    const auto pre = client.send("OPTIONS", "/v1/players", {}, {}, {},
                                 {{"Origin", "http://127.0.0.1:8000"}, {"Access-Control-Request-Method", "POST"}});
    // With no origins configured, a preflight is still recognised as one and refused with 403, not
    // passed on to the routes.
    EXPECT_EQ(pre.status, 403);
    const auto read = client.send("GET", "/healthz", {}, {}, {}, {{"Origin", "http://127.0.0.1:8000"}});
    EXPECT_EQ(read.status, 200);
    for (const auto* h : {&pre, &read})
        for (const auto& [name, value] : h->fields) EXPECT_FALSE(name.starts_with("access-control-")) << name;
    // A plain OPTIONS without Origin is not a preflight: the routes answer it as before.
    EXPECT_EQ(client.send("OPTIONS", "/v1/players").status, 405);
}

TEST(api_checks, a_refused_replay_is_refused_again_by_anyone_without_a_second_check) {
    // Declared before the server that uses it, so it is destroyed after it.
    test::counting_verifier checker;
    test::running_server server(test::loopback_options(""), &checker);
    auto client = server.client();
    const auto [a, token_a] = client.sign_in();
    const auto [b, token_b] = client.sign_in();
    const std::string forged = test_replay(900, "forged mismatch");
    const auto first = client.post_replay(token_a, forged);
    ASSERT_EQ(first.status, 422);
    for (const auto& token : {token_a, token_b}) {
        const auto again = client.post_replay(token, forged);
        EXPECT_EQ(again.status, 422);
        EXPECT_EQ(again.json()["error"], first.json()["error"]);
    }
    // Three posts of the forged run, two by its first sender and one by another player, cost one
    // check: the refusal is remembered by the replay's content, and its error text is repeated.
    EXPECT_EQ(checker.checks(), 1);
    // A run of another version is checked each time: a server of that version may take it.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(client.post_replay(token_a, "test-replay version=new").status, 422);
    // One check for the forged run plus two for the run of another version, whose refusal is not
    // remembered.
    EXPECT_EQ(checker.checks(), 3);
    EXPECT_EQ(client.post_replay(token_a, test_replay(5, "honest")).status, 200);
}

TEST(api_limits, floods_from_one_address_and_one_player_get_429_with_retry_after) {
    auto options = test::loopback_options("");
    // With a rate of 0.001 next to nothing is refilled while the test runs, so the bursts alone
    // decide: three sign-ins pass and the fourth is refused.
    options.limits.sign_in_rate = 0.001;
    options.limits.sign_in_burst = 3;
    options.limits.player_rate = 0.001;
    options.limits.player_burst = 2;
    test::running_server server(options);
    auto client = server.client();
    const auto [id, token] = client.sign_in();
    client.sign_in();
    client.sign_in();
    const auto fourth = client.send("POST", "/v1/players");
    EXPECT_EQ(fourth.status, 429);
    EXPECT_FALSE(fourth.retry_after.empty());
    EXPECT_TRUE(fourth.json().contains("error"));

    // Setting the name and posting a score draw on the same player allowance. These two use up the
    // burst of 2, so the next post gets 429.
    EXPECT_EQ(client.send("PUT", "/v1/players/me/name", R"({"name":"A"})", token).status, 200);
    EXPECT_EQ(client.post_replay(token, test_replay(1, "a")).status, 200);
    const auto third = client.post_replay(token, test_replay(2, "b"));
    EXPECT_EQ(third.status, 429);
    EXPECT_FALSE(third.retry_after.empty());
    // The refused run scored 2 and would have replaced the 1 had it been let through.
    EXPECT_EQ(server.server().store().entry_of(id)->score, 1);
    // Reads are not a player's writes.
    EXPECT_EQ(client.send("GET", "/v1/leaderboards/ranking/me", {}, token).status, 200);
}

TEST(api_limits, bodies_past_the_memory_cap_wait_their_turn_with_503) {
    auto options = test::loopback_options("");
    // Room for 1000 bytes of bodies, while the first replay carries 2000 characters of filler and
    // cannot fit. The answer is 503 with a time to retry, not the 413 of a body over the size cap.
    options.http.max_body_memory = 1000;
    test::running_server server(options);
    auto client = server.client();
    const auto [id, token] = client.sign_in();
    const auto big = client.post_replay(token, test_replay(5, std::string(2000, 'x')));
    EXPECT_EQ(big.status, 503);
    EXPECT_FALSE(big.retry_after.empty());
    EXPECT_EQ(server.server().store().entry_of(id), std::nullopt);
    // A small body gets through afterwards, so the refused one has not used up the allowance.
    EXPECT_EQ(client.post_replay(token, test_replay(6, "small")).status, 200);
}

TEST(api_limits, one_address_reading_too_fast_gets_429_on_every_route_health_and_metrics_too) {
    auto options = test::loopback_options("");
    options.limits.address_rate = 0.001;
    options.limits.address_burst = 5;
    test::running_server server(options);
    auto client = server.client();
    int ok = 0, limited = 0;
    // Eight requests against a burst of 5: five pass and three are refused, as the refill is too
    // slow to matter.
    for (int i = 0; i < 8; ++i) {
        const auto r = client.send("GET", "/v1/leaderboards/ranking/top");
        (r.status == 200 ? ok : limited) += 1;
        if (r.status == 429) {
            EXPECT_FALSE(r.retry_after.empty());
        }
    }
    EXPECT_EQ(ok, 5);
    EXPECT_EQ(limited, 3);
    // Each probe is a database write: a flood of them is refused like any other.
    EXPECT_EQ(client.send("GET", "/healthz").status, 429);
    EXPECT_EQ(client.send("GET", "/metrics").status, 429);
}

TEST(api_limits, a_full_checking_queue_answers_503_with_retry_after_at_once) {
    test::gated_verifier gate;
    auto options = test::loopback_options("");
    options.verify_workers = 1;
    options.verify_queue = 1;
    test::running_server server(options, &gate);
    const auto [id, token] = server.client().sign_in();
    // One held by the worker, one waiting in the queue.
    std::vector<std::thread> waiting;
    // Sized before the threads start, so each writes its own element and the vector never moves
    // under them.
    std::vector<int> statuses(2);
    std::atomic<int> answered{0};
    for (int i = 0; i < 2; ++i) {
        // i is captured by value because the loop changes it while the thread runs; each thread
        // also makes its own client, since its post blocks.
        waiting.emplace_back([&, i] {
            auto c = server.client();
            statuses[i] = c.post_replay(token, test_replay(10 + i, "held")).status;
            ++answered;
        });
        // Waits until the worker has taken the first post. Sent sooner, the second could find the
        // first still in the one queue slot and be refused with 503.
        if (i == 0) gate.wait_for_entered(1);
    }
    // The second is queued once the queue gauge says so (or, wrongly, answered).
    auto c = server.client();
    while (answered == 0 &&
           c.send("GET", "/metrics").body.find("pp_verification_queue_length 1") == std::string::npos)
        std::this_thread::yield();
    // Opens the gate and joins before failing: FAIL returns from the test, and destroying a
    // joinable std::thread ends the program.
    if (answered != 0) {
        gate.open();
        for (auto& t : waiting) t.join();
        FAIL() << "a post was answered while the checker was held";
    }
    // The gate is still shut, so this answer cannot have waited for a check: with one post at the
    // worker and one in the queue, the third is turned away.
    const auto refused = c.post_replay(token, test_replay(99, "third"));
    EXPECT_EQ(refused.status, 503);
    EXPECT_FALSE(refused.retry_after.empty());
    gate.open();
    for (auto& t : waiting) t.join();
    EXPECT_EQ(statuses, (std::vector<int>{200, 200}));
    // The held posts scored 10 and 11, so the best is 11; 99 would mean the refused post had been
    // recorded.
    EXPECT_EQ(server.server().store().entry_of(id)->score, 11);
}

TEST(api_shutdown, stopping_answers_the_request_in_flight) {
    test::gated_verifier gate;
    test::running_server server(test::loopback_options(""), &gate);
    const auto [id, token] = server.client().sign_in();
    int status = 0;
    std::thread poster([&] {
        auto c = server.client();
        status = c.post_replay(token, test_replay(321, "in flight")).status;
    });
    // Makes sure that the post has reached the checker before the stop is requested, so there is a
    // request in flight to answer.
    gate.wait_for_entered(1);
    // Runs on its own thread because it waits for the held request, which cannot finish until the
    // gate opens on the next line; called directly, it would never return.
    std::thread stopper([&] { server.server().stop_and_wait(); });
    gate.open();
    poster.join();
    stopper.join();
    // Read after poster is joined, which makes the thread's write to the plain int visible here.
    EXPECT_EQ(status, 200);
    EXPECT_EQ(server.server().store().entry_of(id)->score, 321);
    // And it no longer listens.
    EXPECT_EQ(server.client().send("GET", "/healthz").status, 0);
}

TEST(api_transport, a_client_too_slow_to_send_its_request_is_cut_off) {
    auto options = test::loopback_options("");
    options.http.request_timeout = std::chrono::seconds(1);
    test::running_server server(options);
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket s(io);
    s.connect({boost::asio::ip::make_address("127.0.0.1"), server.port()});
    // The blank line that ends the headers is left out, so the server keeps waiting for the rest
    // of the request.
    boost::asio::write(s, boost::asio::buffer(std::string("GET /healthz HTTP/1.1\r\nHost: x\r\n")));
    // Never finished: the server closes the connection.
    char byte;
    boost::system::error_code ec;
    // Blocks until the server acts. End of file means that it closed without sending a byte; an
    // error reply would have delivered one and left ec clear.
    boost::asio::read(s, boost::asio::buffer(&byte, 1), ec);
    EXPECT_EQ(ec, boost::asio::error::eof);
    EXPECT_EQ(server.client().send("GET", "/healthz").status, 200);
}

} // namespace
} // namespace srv

namespace srv {
namespace {

// Checks in child processes, as the shipped server does them.
class child_check_test : public ::testing::Test {
protected:
    // Writing to a pipe whose reader has gone raises SIGPIPE, which by default ends the process.
    // Ignored, the write fails with an error instead. The setting is process-wide and stays in
    // force for later tests.
    void SetUp() override { std::signal(SIGPIPE, SIG_IGN); }
    // Must stay declared before checker_, whose arguments are built from it. One CPU second keeps
    // the endless replay test short.
    replay_limits limits_{.max_simulated_seconds = 3600, .max_cpu_seconds = 1};
    child_process_verifier checker_{PP_TEST_SERVER, replay_check_arguments(limits_, 1 << 20)};
};

TEST_F(child_check_test, verdicts_come_back_from_the_child) {
    const auto v = checker_.verify(test_replay(1234, "child"), limits_);
    EXPECT_EQ(v.verdict, replay_verdict::verified);
    EXPECT_EQ(v.score, 1234);
    EXPECT_EQ(checker_.verify(test_replay(5, "mismatch"), limits_).verdict, replay_verdict::mismatch);
    EXPECT_EQ(checker_.verify("test-replay version=old", limits_).verdict, replay_verdict::foreign_version);
    // The length is given because the text starts with a zero byte, at which the plain constructor
    // would stop: one zero, one 0xff, a space and seven letters make 10.
    EXPECT_EQ(checker_.verify(std::string("\0\xff garbage", 10), limits_).verdict, replay_verdict::malformed);
    EXPECT_EQ(checker_.verify("", limits_).verdict, replay_verdict::malformed);
    // 2 << 20 bytes is twice the 1 << 20 passed to the checker's arguments. Too large and empty
    // input are both reported as malformed, not as a checker that failed.
    EXPECT_EQ(checker_.verify(std::string(2 << 20, 'x'), limits_).verdict, replay_verdict::malformed);
}

TEST_F(child_check_test, a_replay_that_never_ends_is_stopped_by_its_cpu_limit) {
    const auto v = checker_.verify("test-replay spin", limits_);
    // The child being stopped must be told apart from a child that could not run: this is a
    // verdict on the replay, not unavailable.
    EXPECT_EQ(v.verdict, replay_verdict::over_limit);
}

TEST_F(child_check_test, a_missing_checker_program_means_unavailable_not_accepted) {
    child_process_verifier missing("/nonexistent/checker", {"--check-replay"});
    EXPECT_EQ(missing.verify(test_replay(1, "x"), limits_).verdict, replay_verdict::unavailable);
}

TEST(verdict_lines, every_verdict_goes_through_a_line_and_back) {
    // One case for each verdict. Of the details, the one with a line break matters most, as it
    // must not break the format.
    for (const verification& v : std::vector<verification>{{replay_verdict::verified, 987654, ""},
                                                            {replay_verdict::mismatch, 0, "score 5, claimed 9"},
                                                            {replay_verdict::malformed, 0, "bad\nchecksum"},
                                                            {replay_verdict::foreign_version, 0, "1.2"},
                                                            {replay_verdict::over_limit, 0, "long"},
                                                            {replay_verdict::unavailable, 0, "none"}}) {
        const auto back = parse_verdict_line(verdict_line(v));
        EXPECT_EQ(back.verdict, v.verdict);
        EXPECT_EQ(back.score, v.score);
        // Line breaks separate the level lines that follow the verdict, so one inside the detail
        // must not survive. That is why the detail is not compared for equality here.
        EXPECT_EQ(back.detail.find('\n'), std::string::npos);
    }
    verification levels{replay_verdict::verified, 900, ""};
    // The version contains a space, so it must be read back whole and not cut at the first word.
    levels.version = "parsec-patrol 9.9";
    // Each level is its number, score and time in milliseconds: the second comes back as level 2,
    // score 600, time 52017. Distinct values show up any swapped fields.
    levels.levels = {{1, 300, 41000}, {2, 600, 52017}};
    const auto back = parse_verdict_line(verdict_line(levels));
    EXPECT_EQ(back.version, levels.version);
    ASSERT_EQ(back.levels.size(), 2u);
    EXPECT_EQ(back.levels[1].level, 2);
    EXPECT_EQ(back.levels[1].score, 600);
    EXPECT_EQ(back.levels[1].time_ms, 52017);
    // Some of these have a faulty first line: no score, a score that is no number or has a letter
    // after it, an unknown verdict. Others start with a good "verified 5" and then have a bad
    // level line: a score of x, level 0, a negative time, an unknown word. One bad line makes the
    // whole answer malformed, so a damaged one never counts as verified.
    for (const char* junk : {"", "verified", "verified x", "yes 10 ok", "verified 12a", "verified 5 \nlevel 1 x 3\n",
                             "verified 5 \nlevel 0 1 3\n", "verified 5 \nlevel 1 1 -3\n", "verified 5 \nsomething\n"})
        EXPECT_EQ(parse_verdict_line(junk).verdict, replay_verdict::malformed) << junk;
}

} // namespace
} // namespace srv
