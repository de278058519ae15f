// Nothing answered with success is lost: the server is killed with SIGKILL
// at random moments while clients post, started again, and every score it
// acknowledged is on the board. And two servers on one PostgreSQL database
// keep each player's best right. Both bounded in count.
#include "test_databases.hpp"
#include "test_http_client.hpp"
#include "test_server_process.hpp"
#include "test_verifier.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace srv {
namespace {

using test::http_client;

// With an empty url the server keeps its data in data_dir; otherwise data_dir is ignored, which is
// why the two-server test can pass "" for it. Port 0 lets the system pick a free port, so callers
// read the real one from port().
std::vector<std::string> server_args(const std::string& data_dir, const std::string& url) {
    std::vector<std::string> a{"--port", "0", "--threads", "4", "--verify-workers", "2", "--verify-queue", "64",
                               "--address-rate", "0", "--sign-in-rate", "0", "--player-rate", "0"};
    if (url.empty()) a.insert(a.end(), {"--data-dir", data_dir});
    else a.insert(a.end(), {"--database", url});
    return a;
}

class durability_test : public ::testing::TestWithParam<std::string> {
protected:
    // Exactly one of dir_ and url_ is filled for a test that runs. A skip here leaves both empty
    // and the test body does not run, but TearDown still does, hence its check for an empty dir_.
    void SetUp() override {
        if (GetParam() == "sqlite") {
            dir_ = test::temp_dir("durable");
        } else {
            const auto url = test::fresh_postgres_database();
            if (!url) GTEST_SKIP() << "PostgreSQL runs under scripts/with_postgres.sh (ctest: server_postgresql)";
            url_ = *url;
        }
    }
    void TearDown() override {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    std::string dir_, url_;
};

TEST_P(durability_test, every_acknowledged_score_survives_sigkill_under_write_load) {
    constexpr int players = 8, writers = 4, rounds = 4;
    std::vector<std::string> tokens;
    {
        // The block ends this server's lifetime before round 0 starts another on the same data.
        // The tokens outlive it, so the later servers must also know the players it signed in.
        test::server_process first(server_args(dir_, url_));
        ASSERT_NE(first.port(), 0);
        http_client c(first.port());
        for (int i = 0; i < players; ++i) tokens.push_back(c.sign_in().second);
        ASSERT_EQ(tokens.back().size(), 64u);
    }
    std::mutex mutex;
    std::map<int, std::int64_t> acked;  // player → highest acknowledged score
    // Shared by all writers and kept across rounds, so a later round never posts a score below an
    // earlier one.
    std::atomic<std::int64_t> next_score{1};
    std::mt19937 rng(99);
    int total_acks = 0;
    for (int round = 0; round < rounds; ++round) {
        test::server_process server(server_args(dir_, url_));
        ASSERT_NE(server.port(), 0) << "round " << round;
        std::atomic<int> acks{0};
        std::atomic<bool> down{false};
        std::atomic<int> finished{0};
        std::vector<std::thread> threads;
        for (int w = 0; w < writers; ++w)
            threads.emplace_back([&, w] {
                // Counts the writer as finished however its lambda ends, by break, by the loop
                // limit or by down. The wait for kill_after relies on this count to end when
                // acknowledgements stop coming.
                struct count_end {
                    std::atomic<int>& n;
                    ~count_end() { ++n; }
                } end{finished};
                http_client c(server.port());
                for (int k = 0; !down && k < 200; ++k) {
                    // Within a round each player belongs to one writer: with 4 writers and 8
                    // players, writer 1 posts for 1, 5, 1, 5 and so on. A player's posts are
                    // therefore sent one after another with rising scores.
                    const int p = (w + k * writers) % players;
                    // Rising scores, so that every acknowledged post is a new best.
                    const std::int64_t score = next_score++;
                    const auto r = c.post_replay(tokens[p], test::test_replay(score, std::to_string(score)));
                    if (r.status != 200) break;  // the server is gone
                    // A score is recorded only after its 200 has arrived. A post cut off by the
                    // kill may or may not have been stored, and it makes no claim here.
                    std::lock_guard lock(mutex);
                    acked[p] = std::max(acked[p], score);
                    ++acks;
                }
            });
        // Gives 5 to 44 acknowledgements, well under the 800 that four writers can reach with 200
        // posts each. The seed fixes the thresholds, while thread timing still varies what is in
        // flight at the kill.
        const int kill_after = 5 + static_cast<int>(rng() % 40);
        // (Writers that all stopped early, the server having failed, end the wait too.)
        while (acks < kill_after && finished < writers) std::this_thread::yield();
        // The kill comes before down is set, so writers are still posting when it strikes. Setting
        // down first would let them drain and leave nothing in flight.
        server.kill(SIGKILL);
        down = true;
        // The threads hold references to server, acks and the other locals of this round, so they
        // must be joined before the round's scope ends.
        for (auto& t : threads) t.join();
        total_acks += acks;
    }
    // With no acknowledgements the map would be empty and the final loop would pass without
    // checking anything.
    ASSERT_GT(total_acks, 0);
    test::server_process after(server_args(dir_, url_));
    ASSERT_NE(after.port(), 0);
    http_client c(after.port());
    for (const auto& [p, score] : acked) {
        const auto me = c.send("GET", "/v1/leaderboards/ranking/me", {}, tokens[p]);
        ASSERT_EQ(me.status, 200) << "player " << p;
        // At least, not equal: the last post before a kill may have been stored although its
        // answer never reached the client, which leaves the board above the acknowledged score.
        EXPECT_GE(me.json()["score"].get<std::int64_t>(), score) << "player " << p;
    }
}

TEST(server_process_signals, sigterm_ends_the_server_cleanly_with_its_data_kept) {
    const std::string dir = test::temp_dir("sigterm");
    std::string token;
    {
        test::server_process server(server_args(dir, ""));
        ASSERT_NE(server.port(), 0);
        http_client c(server.port());
        token = c.sign_in().second;
        ASSERT_EQ(c.post_replay(token, test::test_replay(808, "kept")).status, 200);
        const int status = server.kill(SIGTERM);
        // WIFEXITED is false for a process that a signal terminated, so this holds only if the
        // server handles SIGTERM itself and then exits with code 0.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    test::server_process again(server_args(dir, ""));
    http_client c(again.port());
    // The token was issued by the first server, so this one request shows that both the player and
    // the score were kept.
    EXPECT_EQ(c.send("GET", "/v1/leaderboards/ranking/me", {}, token).json()["score"], 808);
    std::filesystem::remove_all(dir);
}

// The parameter doubles as the test name's suffix, so a new value may hold only letters, digits
// and underscores. SetUp treats everything other than "sqlite" as PostgreSQL.
INSTANTIATE_TEST_SUITE_P(backends, durability_test, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

TEST(two_servers_postgresql, concurrent_posts_through_both_keep_each_players_best) {
    const auto url = test::fresh_postgres_database();
    if (!url) GTEST_SKIP() << "PostgreSQL runs under scripts/with_postgres.sh (ctest: server_postgresql)";
    // Both start at once on an empty database: the migrations must not collide.
    test::server_process a(server_args("", *url));
    test::server_process b(server_args("", *url));
    ASSERT_NE(a.port(), 0);
    ASSERT_NE(b.port(), 0);
    constexpr int players = 6, threads_per_server = 3, posts = 30;
    std::vector<std::string> ids, tokens;
    {
        // All players sign in through the first server, yet half the threads use their tokens on
        // the second, which has to find them in the shared database.
        http_client c(a.port());
        for (int i = 0; i < players; ++i) {
            const auto [id, token] = c.sign_in();
            ids.push_back(id);
            tokens.push_back(token);
        }
    }
    std::mutex mutex;
    std::map<int, std::int64_t> best;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2 * threads_per_server; ++t)
        threads.emplace_back([&, t] {
            // Even threads post to a and odd ones to b, three each.
            http_client c(t % 2 ? b.port() : a.port());
            std::mt19937 rng(1000 + t);
            for (int k = 0; k < posts; ++k) {
                // Any thread may pick any player, so both servers can be updating the same
                // player's best at the same moment.
                const int p = static_cast<int>(rng() % players);
                // Scores run from 0 to 99999 in no order, so many posts fall below the player's
                // best. Those must be answered with 200 as well and must not lower it.
                const std::int64_t score = rng() % 100000;
                const auto r = c.post_replay(tokens[p], test::test_replay(score, std::to_string(t) + "/" + std::to_string(k)));
                if (r.status != 200) {
                    ++failures;
                    continue;
                }
                std::lock_guard lock(mutex);
                best[p] = std::max(best[p], score);
            }
        });
    for (auto& t : threads) t.join();
    // The exact comparison below depends on this: a failed post might still have been stored, and
    // best would not know of it.
    EXPECT_EQ(failures, 0);
    http_client c(b.port());
    const auto top = c.send("GET", "/v1/leaderboards/ranking/top?limit=100").json()["entries"];
    ASSERT_EQ(top.size(), best.size());
    for (const auto& [p, score] : best) {
        const auto me = c.send("GET", "/v1/leaderboards/ranking/me", {}, tokens[p]).json();
        // Equality catches both kinds of error: a lower score means one server overwrote the
        // other's better one, a higher score means the board holds something no client was told
        // of.
        EXPECT_EQ(me["score"].get<std::int64_t>(), score) << "player " << p;
        EXPECT_EQ(me["player_id"], ids[p]);
    }
}

} // namespace
} // namespace srv
