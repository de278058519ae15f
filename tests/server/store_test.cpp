// The same storage tests against SQLite and PostgreSQL.
#include "server/leaderboard_store.hpp"
#include "server/player_names.hpp"
#include "server/schema.hpp"
#include "server/secrets.hpp"
#include "server/sql_connection.hpp"
#include "test_databases.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <thread>

namespace srv {
namespace {

// Each TEST_P body runs once per back-end name. Unless the test is skipped, SetUp fills one of
// dir_ and url_ and leaves the other empty, and the helpers tell the back-ends apart by that
// emptiness.
class store_test : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "sqlite") {
            dir_ = test::temp_dir("store");
        } else {
            const auto url = test::fresh_postgres_database();
            // GTEST_SKIP returns from SetUp, so store_ stays null and the test body does not run.
            // TearDown still runs, and has nothing to do because dir_ is empty too.
            if (!url) GTEST_SKIP() << "PostgreSQL runs under scripts/with_postgres.sh (ctest: server_postgresql)";
            url_ = *url;
        }
        store_ = reopen();
    }
    void TearDown() override {
        // The store goes first, so that it is closed before the folder that holds its database is
        // removed.
        store_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    // Opens one more store on the same database and leaves store_ alone, so a test can use it as a
    // restart (after resetting store_) or as a second server beside it.
    std::unique_ptr<leaderboard_store> reopen() { return open_store(url_, dir_, 4); }

    // The id doubles as the player's token: its digest is what gets registered, so a test can look
    // the player up with sha256_hex(id) and keep no separate token.
    std::string player(unsigned tag = 7) {
        const std::string id = new_player_id();
        store_->create_player(id, sha256_hex(id), tag);
        return id;
    }
    // The replay text is made from the id, the score and the salt, but not from the time. Posting
    // the same score twice for one player therefore needs a different salt, or the second post
    // carries the same digest as the first.
    post_result post(const std::string& id, std::int64_t score, std::int64_t at, const std::string& salt = "") {
        const std::string replay = "replay " + id + " " + std::to_string(score) + salt;
        return store_->post_score(id, score, replay, sha256_hex(replay), at);
    }

    // A direct connection to the store's own database, for writing rows that the store's interface
    // would not write.
    std::unique_ptr<sql_connection> raw() {
        return url_.empty() ? open_sqlite(dir_ + "/leaderboard.sqlite3") : open_postgres(url_);
    }

    // Every posted entry's rank and neighbours against a plain sort of `best`.
    void expect_ranks_match(const std::map<std::string, std::pair<std::int64_t, std::int64_t>>& best) {
        // Scores are negated so that one ascending sort puts the highest score first, then the
        // earlier time, then the smaller id. For example, 500 at time 1 sorts before 500 at time
        // 5, and both come after 900.
        std::vector<std::tuple<std::int64_t, std::int64_t, std::string>> order;  // -score, time, id
        for (const auto& [id, e] : best) order.emplace_back(-e.first, e.second, id);
        std::sort(order.begin(), order.end());
        for (std::size_t r = 0; r < order.size(); ++r) {
            const std::string& id = std::get<2>(order[r]);
            const auto e = store_->entry_of(id);
            // A failed ASSERT leaves only this helper, not the calling test; it also guards the
            // dereferences of e below.
            ASSERT_TRUE(e) << id;
            EXPECT_EQ(e->rank, static_cast<std::int64_t>(r)) << "score " << -std::get<0>(order[r]);
            EXPECT_EQ(e->score, -std::get<0>(order[r]));
            const auto near = store_->around(id, 3);
            // The window is up to three entries either side, cut at both ends of the board; last
            // is one past the end. With 5 players, rank 1 gives 0 to 5 (five entries) and rank 4
            // gives 1 to 5 (four). Testing r < 3 first keeps the unsigned subtraction from
            // wrapping.
            const std::size_t first = r < 3 ? 0 : r - 3, last = std::min(order.size(), r + 4);
            ASSERT_EQ(near.size(), last - first) << "around rank " << r;
            for (std::size_t k = 0; k < near.size(); ++k) {
                EXPECT_EQ(near[k].player_id, std::get<2>(order[first + k])) << "around rank " << r;
                EXPECT_EQ(near[k].rank, static_cast<std::int64_t>(first + k));
            }
            // The same found by the player's token (each test player's token is their id).
            const auto by_token = store_->around_token(sha256_hex(id), 3);
            ASSERT_TRUE(by_token) << id;
            EXPECT_EQ(by_token->player_id, id);
            ASSERT_EQ(by_token->entries.size(), near.size());
            for (std::size_t k = 0; k < near.size(); ++k) {
                EXPECT_EQ(by_token->entries[k].player_id, near[k].player_id);
                EXPECT_EQ(by_token->entries[k].rank, near[k].rank);
                EXPECT_EQ(by_token->entries[k].score, near[k].score);
            }
            // A radius of 0 must still return the player's own entry, with its true rank and not
            // one counted from the start of the window.
            const auto alone = store_->around_token(sha256_hex(id), 0);
            ASSERT_TRUE(alone && alone->entries.size() == 1u) << id;
            EXPECT_EQ(alone->entries[0].rank, static_cast<std::int64_t>(r));
        }
    }

    std::string dir_, url_;
    std::unique_ptr<leaderboard_store> store_;
};

TEST_P(store_test, a_token_digest_finds_its_player_and_no_other) {
    const std::string a = player(), b = player();
    EXPECT_EQ(store_->player_for_token(sha256_hex(a)), a);
    EXPECT_EQ(store_->player_for_token(sha256_hex(b)), b);
    EXPECT_EQ(store_->player_for_token(sha256_hex("nobody")), std::nullopt);
}

TEST_P(store_test, equal_names_get_different_tags_and_a_rename_keeps_the_tag) {
    // Both players ask for tag 42. That causes no clash until they take the same name, which is
    // what the renames below do.
    const std::string a = player(42), b = player(42);
    EXPECT_EQ(store_->rename_player(a, "Ace"), "Ace#0042");
    const auto second = store_->rename_player(b, "Ace");
    ASSERT_TRUE(second);
    EXPECT_NE(*second, "Ace#0042");
    EXPECT_TRUE(second->starts_with("Ace#"));
    // Whatever tag the second player gets, it is still four characters long: "Ace#" and four more
    // make 8.
    EXPECT_EQ(second->size(), 8u);
    EXPECT_EQ(store_->rename_player(a, "Nova"), "Nova#0042");
    // Ace#0042 is free again once a moved on.
    EXPECT_EQ(store_->rename_player(player(42), "Ace"), "Ace#0042");
}

TEST_P(store_test, a_lower_score_never_replaces_a_higher_one) {
    const std::string a = player();
    EXPECT_EQ(post(a, 100, 1).outcome, post_outcome::recorded);
    const auto lower = post(a, 50, 2);
    EXPECT_EQ(lower.outcome, post_outcome::kept_best);
    EXPECT_EQ(lower.entry.score, 100);
    // The salt makes this a new replay, so the outcome is decided by the score and not by the
    // duplicate check. A tie counts as no improvement, which leaves the entry with its earlier
    // time.
    const auto equal = post(a, 100, 3, "again");
    EXPECT_EQ(equal.outcome, post_outcome::kept_best);
    EXPECT_EQ(post(a, 300, 4).outcome, post_outcome::recorded);
    EXPECT_EQ(store_->entry_of(a)->score, 300);
    // The stored replay has to move together with the score: this is the text that post() built
    // for 300, not the one for 100.
    EXPECT_EQ(store_->replay_of(a), "replay " + a + " 300");
}

TEST_P(store_test, the_same_replay_counts_once_for_anyone) {
    const std::string a = player(), b = player();
    const std::string replay = "one run";
    EXPECT_FALSE(store_->replay_posted(sha256_hex(replay)));
    EXPECT_EQ(store_->post_score(a, 10, replay, sha256_hex(replay), 1).outcome, post_outcome::recorded);
    EXPECT_TRUE(store_->replay_posted(sha256_hex(replay)));
    EXPECT_EQ(store_->post_score(a, 10, replay, sha256_hex(replay), 2).outcome, post_outcome::duplicate_replay);
    // The digest is spent for the whole board and not just for its first poster, so b is refused
    // and, as the next line checks, gets no entry at all.
    EXPECT_EQ(store_->post_score(b, 10, replay, sha256_hex(replay), 3).outcome, post_outcome::duplicate_replay);
    EXPECT_EQ(store_->entry_of(b), std::nullopt);
}

TEST_P(store_test, a_refused_replay_is_known_to_every_store_on_the_database_and_after_a_restart) {
    const std::string digest = sha256_hex("forged run");
    EXPECT_EQ(store_->rejection_of(digest), std::nullopt);
    store_->remember_rejection(digest, "it plays to 90 and claims 900", 1);
    store_->remember_rejection(digest, "a second refusal keeps the first reason", 2);
    const auto other = reopen();  // another server on the same database
    EXPECT_EQ(other->rejection_of(digest), "it plays to 90 and claims 900");
    EXPECT_EQ(other->rejection_of(sha256_hex("another run")), std::nullopt);
    // Refused and posted replays are separate records: a remembered rejection must not make the
    // digest look like a posted run.
    EXPECT_FALSE(other->replay_posted(digest));
}

TEST_P(store_test, health_is_a_write_that_reaches_the_database) {
    EXPECT_TRUE(store_->healthy());
    EXPECT_TRUE(store_->healthy());  // the probe's row is written again, not added
}

// This is a plain TEST without the fixture, because only SQLite keeps its data in a folder that
// can vanish. The empty URL makes open_store use dir.
TEST(store_sqlite, a_deleted_data_folder_stops_writes_and_health_instead_of_losing_them) {
    const std::string dir = test::temp_dir("vanish");
    auto store = open_store("", dir, 2);
    const std::string id = new_player_id();
    store->create_player(id, sha256_hex(id), 1);
    // Establishes that the store worked beforehand, so the failures below come from the removed
    // folder.
    ASSERT_TRUE(store->healthy());
    // The store is still open here. On POSIX systems an open file outlives its name, so writes
    // could go on succeeding into a file that nobody can open again; the store has to notice this
    // and refuse.
    std::filesystem::remove_all(dir);
    EXPECT_FALSE(store->healthy());
    EXPECT_THROW(store->create_player(new_player_id(), sha256_hex("x"), 2), store_error);
    EXPECT_THROW(store->post_score(id, 5, "run", sha256_hex("run"), 1), store_error);
    EXPECT_THROW(store->rename_player(id, "Ace"), store_error);
}

TEST_P(store_test, ranks_order_by_score_then_by_who_got_there_first) {
    std::vector<std::string> ids;
    // score, time: equal scores rank by the earlier time.
    const std::vector<std::pair<int, int>> posts{{500, 5}, {900, 9}, {500, 1}, {100, 2}, {700, 7}};
    for (const auto& [score, at] : posts) {
        ids.push_back(player());
        ASSERT_EQ(post(ids.back(), score, at).outcome, post_outcome::recorded);
    }
    const auto top = store_->top(10);
    ASSERT_EQ(top.size(), 5u);
    // The ids by rank: 900, 700, 500 at time 1, 500 at time 5, 100. ids[2] was posted after ids[0]
    // but carries the earlier time, so the order must come from the time given and not from the
    // order of the posts.
    const std::vector<std::string> expected{ids[1], ids[4], ids[2], ids[0], ids[3]};
    for (std::size_t i = 0; i < top.size(); ++i) {
        EXPECT_EQ(top[i].player_id, expected[i]) << i;
        EXPECT_EQ(top[i].rank, static_cast<std::int64_t>(i));
        EXPECT_EQ(store_->entry_of(expected[i])->rank, static_cast<std::int64_t>(i));
    }
    EXPECT_EQ(store_->top(2).size(), 2u);
    const auto around = store_->around(ids[2], 1);  // rank 2: ranks 1 to 3
    ASSERT_EQ(around.size(), 3u);
    EXPECT_EQ(around[0].rank, 1);
    EXPECT_EQ(around[1].player_id, ids[2]);
    EXPECT_EQ(around[2].rank, 3);
    const auto at_top = store_->around(ids[1], 2);  // rank 0: ranks 0 to 2
    ASSERT_EQ(at_top.size(), 3u);
    EXPECT_EQ(at_top[0].player_id, ids[1]);
    EXPECT_TRUE(store_->around(player(), 3).empty());
    // By token: a player without an entry is known but has none; an unknown token finds nobody.
    const std::string newcomer = player();
    const auto without = store_->around_token(sha256_hex(newcomer), 3);
    ASSERT_TRUE(without);
    EXPECT_EQ(without->player_id, newcomer);
    EXPECT_TRUE(without->entries.empty());
    EXPECT_FALSE(store_->around_token(sha256_hex("nobody"), 3).has_value());
    const auto named = store_->around_token(sha256_hex(ids[2]), 1);
    ASSERT_TRUE(named && named->entries.size() == 3u);
    // With a radius of 1 around rank 2 the entries are ranks 1 to 3, so index 1 is the player's
    // own entry and must match top[2].
    EXPECT_EQ(named->entries[1].player_name, top[2].player_name);
}

TEST_P(store_test, names_show_on_the_board_with_their_tags) {
    const std::string a = player(5), b = player(6);
    store_->rename_player(a, "Zoë");
    post(a, 10, 1);
    post(b, 20, 2);
    const auto top = store_->top(10);
    ASSERT_EQ(top.size(), 2u);
    // Player b was never renamed, so the board shows the placeholder name with b's own tag, padded
    // to four digits.
    EXPECT_EQ(top[0].player_name, std::string(unnamed_player) + "#0006");
    EXPECT_EQ(top[1].player_name, "Zoë#0005");
}

TEST_P(store_test, replays_come_back_byte_for_byte) {
    const std::string a = player();
    std::string replay;
    // 37 is odd, so each run of 256 steps goes through all byte values once: 0, 37, 74 and so on.
    // The replay thus holds zero bytes and bytes that are not valid UTF-8, which storage as text
    // would cut short or reject, and it is longer than 64 KiB.
    for (int i = 0; i < 70000; ++i) replay += static_cast<char>(i * 37 % 256);
    store_->post_score(a, 5, replay, sha256_hex(replay), 1);
    EXPECT_EQ(store_->replay_of(a), replay);
    EXPECT_EQ(store_->replay_of(player()), std::nullopt);
}

TEST_P(store_test, everything_is_there_after_reopening) {
    const std::string a = player(9);
    store_->rename_player(a, "Kept");
    post(a, 1234, 1);
    // Closing the first store before opening the next means that what is read afterwards can come
    // only from the database.
    store_.reset();
    store_ = reopen();  // the migrations run again and change nothing
    const auto e = store_->entry_of(a);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->score, 1234);
    EXPECT_EQ(e->player_name, "Kept#0009");
}

TEST_P(store_test, a_schema_newer_than_the_server_is_refused) {
    store_.reset();
    // The local variable hides the fixture's raw() inside its own initializer, so the connection
    // is opened in full here.
    auto raw = url_.empty() ? open_sqlite(dir_ + "/leaderboard.sqlite3") : open_postgres(url_);
    raw->query("INSERT INTO schema_migrations (version, applied_us) VALUES ($1, $2)", {std::int64_t{999}, std::int64_t{0}});
    // Closes the connection, so that reopen() meets the version row and no other open handle.
    raw.reset();
    EXPECT_THROW(reopen(), store_error);
}

TEST_P(store_test, concurrent_posts_for_one_player_keep_the_highest) {
    const std::string a = player();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // The scores jump up and down instead of climbing: thread 0 posts 0, 7919, 5831, 3743
            // and so on. Late low scores therefore race with earlier high ones. The thread number
            // as salt keeps replays from different threads distinct even where scores meet.
            for (int i = 0; i < 25; ++i) post(a, (i * 7919 + t * 104729) % 10007, i, std::to_string(t));
        });
    for (auto& th : threads) th.join();
    std::int64_t best = 0;
    // Works out the expected maximum again from the formula after the joins, so the posting
    // threads need share no result.
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i) best = std::max<std::int64_t>(best, (i * 7919 + t * 104729) % 10007);
    EXPECT_EQ(store_->entry_of(a)->score, best);
}

TEST_P(store_test, ranks_stay_exact_while_two_servers_move_scores_at_once) {
    // Ties, zero, a negative and scores far apart in the counted tree; each
    // player improves a few times, through either of two stores on one database.
    const std::vector<std::int64_t> scores{0,   -5,       7,        7,         16,          255,
                                           256, 4095,     65536,    1'000'000, 1'000'000,   std::int64_t{1} << 40,
                                           (std::int64_t{1} << 62) + 3,        123'456'789, 15, 17};
    auto second = reopen();
    std::vector<std::string> ids;
    for (int i = 0; i < 24; ++i) ids.push_back(player());
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> best;  // score, time
    // Guards only best. The posts run outside it, so the stores really do compete.
    std::mutex mutex;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Fixed seeds repeat each thread's choices from run to run; only the interleaving
            // varies.
            std::mt19937 random(static_cast<unsigned>(t + 1));
            leaderboard_store& store = t % 2 ? *second : *store_;
            for (int i = 0; i < 40; ++i) {
                const std::string& id = ids[random() % ids.size()];
                // Adding 1 now and then turns 15 into 16 or 255 into 256, which makes more ties
                // and puts scores on both sides of such boundaries.
                const std::int64_t score = scores[random() % scores.size()] + (random() % 3 == 0 ? 1 : 0);
                const std::int64_t at = static_cast<std::int64_t>(random() % 4);  // equal times too
                // Thread and step make each replay unique, so no post is turned away as a
                // duplicate and each outcome depends on the score.
                const std::string replay = "run " + std::to_string(t) + " " + std::to_string(i);
                const auto posted = store.post_score(id, score, replay, sha256_hex(replay), at);
                // Two recorded posts for one player may get here in either
                // order; the higher is the one the store keeps.
                std::lock_guard lock(mutex);
                if (posted.outcome == post_outcome::recorded && (!best.count(id) || best[id].first < score))
                    best[id] = {score, at};
            }
        });
    for (auto& th : threads) th.join();
    // Reads through store_ alone, although half the threads posted through the other store, so the
    // counts must be shared through the database.
    expect_ranks_match(best);
}

TEST_P(store_test, a_board_from_before_the_rank_counts_is_counted_when_a_server_starts) {
    // SetUp has already brought this database up to the newest schema, so the test drops it and
    // starts again from an empty one.
    store_.reset();
    if (!dir_.empty()) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    } else {
        url_ = *test::fresh_postgres_database();
    }
    {
        // The first schema alone, with entries written by an older server.
        auto c = raw();
        const auto& first = url_.empty() ? sqlite_migrations()[0] : postgres_migrations()[0];
        // Version 1 is entered by hand because the first migration is run here and not by a store.
        c->execute_script("CREATE TABLE schema_migrations (version BIGINT PRIMARY KEY, applied_us BIGINT NOT NULL);" +
                          first + "INSERT INTO schema_migrations VALUES (1, 0);");
        for (int i = 0; i < 30; ++i) {
            const std::string id = "p" + std::to_string(i);
            c->query("INSERT INTO players (player_id, token_hash, tag, created_us) VALUES ($1, $2, 1, 0)",
                     {id, sha256_hex(id)});
            // $1 is used twice: the id also serves as the replay hash, which keeps the hashes
            // distinct. The score is ((i * 37) % 11) * 100, so players 0 to 3 get 0, 400, 800 and
            // 100. Thirty players share eleven scores, and the time i settles the ties.
            c->query("INSERT INTO entries (player_id, score, achieved_us, replay_hash, replay) VALUES ($1, $2, $3, $1, $4)",
                     {id, std::int64_t{(i * 37) % 11 * 100}, std::int64_t{i}, sql_blob{id}});
        }
    }
    // Two servers starting at once: one counts, the other finds it done.
    std::unique_ptr<leaderboard_store> other;
    bool other_failed = false;
    std::thread starting([&] {
        try {
            other = reopen();
        } catch (const store_error&) {
            other_failed = true;
        }
    });
    store_ = reopen();
    starting.join();
    EXPECT_FALSE(other_failed);
    std::map<std::string, std::pair<std::int64_t, std::int64_t>> best;
    for (int i = 0; i < 30; ++i) best["p" + std::to_string(i)] = {(i * 37) % 11 * 100, i};
    expect_ranks_match(best);
    // And it keeps counting from there.
    ASSERT_EQ(post("p3", 5000, 99).outcome, post_outcome::recorded);
    best["p3"] = {5000, 99};
    expect_ranks_match(best);
}

TEST_P(store_test, a_token_is_replaced_only_while_it_is_still_the_players) {
    const std::string a = player(), b = player();
    EXPECT_TRUE(store_->replace_token(a, sha256_hex(a), sha256_hex("new a")));
    EXPECT_EQ(store_->player_for_token(sha256_hex(a)), std::nullopt);
    EXPECT_EQ(store_->player_for_token(sha256_hex("new a")), a);
    // A second rotation with the old token, and another player's token, change nothing.
    EXPECT_FALSE(store_->replace_token(a, sha256_hex(a), sha256_hex("newer a")));
    // The digest of b is a valid one, but it belongs to another player; the old digest has to
    // match the player named in the same call.
    EXPECT_FALSE(store_->replace_token(a, sha256_hex(b), sha256_hex("newer a")));
    EXPECT_EQ(store_->player_for_token(sha256_hex("new a")), a);
    EXPECT_EQ(store_->player_for_token(sha256_hex(b)), b);
}

// SetUp compares only with "sqlite", so the other name takes the PostgreSQL branch. The lambda
// puts the name into the test's name, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(backends, store_test, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace srv
