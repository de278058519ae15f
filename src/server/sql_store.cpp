// The leaderboard's queries, shared by every SQL back-end, over a pool of
// connections (a connection serves one request at a time).
#include "server/player_names.hpp"
#include "server/rank_counts.hpp"
#include "server/sql_connection.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <tuple>

namespace srv {
namespace {

// Wall-clock time, which may step backwards. It stamps players, migrations and the health probe; a
// run brings its own at_us.
std::int64_t now_us() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// Integers arrive as text. NULL reads as 0, so a caller for whom the two differ must test the
// optional first.
std::int64_t as_int(const std::optional<std::string>& v) { return v ? std::stoll(*v) : 0; }

// Connections are made on demand, up to size_, and lent to one user at a time. made_ counts those
// idle, lent or being made, and mutex_ guards it together with idle_. acquire() waits without a
// time limit while all are lent, so a thread that holds a lease must not ask for another: in a
// pool of one it would wait for itself.
class connection_pool {
public:
    connection_pool(connection_factory factory, int size) : factory_(std::move(factory)), size_(std::max(1, size)) {}

    // Gives its connection back in the destructor, so an exception in the borrower returns it too.
    // It can be neither copied nor moved; acquire() can still return one because the value is
    // built in place. The pool must outlive it.
    class lease {
    public:
        lease(connection_pool& pool, std::unique_ptr<sql_connection> c) : pool_(pool), conn_(std::move(c)) {}
        lease(const lease&) = delete;
        lease& operator=(const lease&) = delete;
        ~lease() { pool_.give_back(std::move(conn_)); }
        sql_connection* operator->() const { return conn_.get(); }
        sql_connection& operator*() const { return *conn_; }

    private:
        connection_pool& pool_;
        std::unique_ptr<sql_connection> conn_;
    };

    lease acquire() {
        std::unique_lock lock(mutex_);
        // Room to make a connection ends the wait as well as an idle one: a connection that broke
        // or could not be opened lowers made_.
        free_.wait(lock, [&] { return !idle_.empty() || made_ < size_; });
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            return lease(*this, std::move(c));
        }
        // The slot is claimed under the lock, so that threads arriving together cannot exceed
        // size_. The connection is then opened without the lock, because that may be slow and
        // others must be able to return theirs meanwhile.
        ++made_;
        lock.unlock();
        try {
            return lease(*this, factory_());
        } catch (...) {
            // The claimed slot is handed back and one waiter is woken to try for itself. Without
            // this each failed opening would shrink the pool for good.
            lock.lock();
            --made_;
            free_.notify_one();
            throw;
        }
    }

private:
    // Runs inside lease's destructor, where an escaping exception would end the program, so a
    // store_error from rollback() stops here. A connection that is broken or cannot roll back is
    // dropped and its slot freed, and a later acquire() makes a new one.
    void give_back(std::unique_ptr<sql_connection> c) {
        std::lock_guard lock(mutex_);
        if (c && !c->broken()) {
            try {
                // This also runs after plain queries and finished commits, so a back-end's
                // rollback() has to accept that no transaction is open.
                c->rollback();  // a transaction left open by an error ends here
                idle_.push_back(std::move(c));
            } catch (const store_error&) {
                --made_;
            }
        } else {
            --made_;
        }
        free_.notify_one();
    }

    connection_factory factory_;
    const int size_;
    std::mutex mutex_;
    std::condition_variable free_;
    std::vector<std::unique_ptr<sql_connection>> idle_;
    int made_ = 0;
};

// Runs `work` as one transaction, again when the database asks for it.
template <class Work>
auto in_transaction(sql_connection& c, Work work) {
    // Five attempts at most: a retry_transaction on the fifth goes to the caller, and any other
    // exception goes there at once. As work may run several times, it must reset whatever it
    // changes outside the database.
    for (int attempt = 0;; ++attempt) {
        try {
            c.begin_write();
            auto result = work();
            // The result is handed out only once the commit has succeeded; a commit that asks for
            // a retry discards it with the attempt.
            c.commit();
            return result;
        } catch (const retry_transaction&) {
            c.rollback();
            if (attempt == 4) throw;
        } catch (...) {
            c.rollback();
            throw;
        }
    }
}

// Brings the database up to the list's end. Each migration shares a transaction with its row in
// schema_migrations, so the two are kept or undone together and a start that was cut short is
// resumed by the next. On a current database the loop finds each version recorded and changes
// nothing.
void migrate(sql_connection& c) {
    const auto& list = c.migrations();
    for (int attempt = 0;; ++attempt) {
        try {
            c.execute_script("CREATE TABLE IF NOT EXISTS schema_migrations ("
                             " version BIGINT PRIMARY KEY, applied_us BIGINT NOT NULL)");
            break;
        } catch (const store_error&) {
            // Another server creating the same table at the same moment.
            if (attempt == 4) throw;
        }
    }
    // MAX over an empty table gives one row holding NULL, hence the test of the value besides the
    // row count. With five migrations in the list, a recorded version 6 stops the server before it
    // touches tables it does not know.
    const auto newest = c.query("SELECT MAX(version) FROM schema_migrations", {});
    if (!newest.empty() && newest[0][0] && as_int(newest[0][0]) > static_cast<std::int64_t>(list.size()))
        throw store_error("the database's schema is newer than this server");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto version = static_cast<std::int64_t>(i + 1);
        for (int attempt = 0;; ++attempt) {
            try {
                c.begin_write();
                // Looked up inside the write transaction and again on each attempt, so a version
                // another server has just committed is seen and skipped.
                if (c.query("SELECT version FROM schema_migrations WHERE version = $1", {version}).empty()) {
                    // Has to follow begin_write(), since the lift holds for the current
                    // transaction only.
                    c.lift_time_limit();
                    c.execute_script(list[i]);
                    // The version is the primary key: should two servers apply the same migration
                    // at once, the second insert fails and takes its whole transaction with it.
                    c.query("INSERT INTO schema_migrations (version, applied_us) VALUES ($1, $2)",
                            {version, now_us()});
                }
                c.commit();
                break;
            } catch (const store_error&) {
                // Another server may have applied it first; look again.
                c.rollback();
                if (attempt == 4) throw;
            }
        }
    }
}

// A NULL name is the normal state of a player who has not chosen one; they appear under the shared
// unnamed name with their own tag.
std::string display_name(const std::optional<std::string>& name, const std::optional<std::string>& tag) {
    if (name) return *name;
    return tagged_name(unnamed_player, static_cast<unsigned>(as_int(tag)));
}

// One board's statements: "ranking" on its own tables, the others on the
// shared ones with their board and period bound after the other parameters.
struct board_queries {
    // When scope.keyed is set, the entries table is shared by several boards: statements then
    // carry a board and period condition and read e.time_ms, where the ranking's statements read
    // 0.
    rank_counts::table_scope scope;
    std::string entry, page, by_player, by_token;

    // A run's id is its replay hash: post_run() writes the same value to runs.run_id,
    // entries.replay_hash and board_entries.run_id.
    std::string run_column() const { return scope.keyed ? "e.run_id" : "e.replay_hash"; }
    // Columns: player id, name, tag, score, time reached, run id, version, time in the level.
    std::string columns(const std::string& more = {}) const {
        // entry_from() reads these columns by position, so their order must not change: r[5] is
        // the run id, r[7] the time, and `more` adds r[8]. The LEFT JOIN on runs keeps an entry
        // whose run has no row there, with a NULL version.
        return "SELECT e.player_id, p.player_name, p.tag, e.score, e.achieved_us, " + run_column() + ", r.version, " +
               (scope.keyed ? "e.time_ms" : "0") + more + " FROM " + scope.entries +
               " e JOIN players p ON p.player_id = e.player_id LEFT JOIN runs r ON r.run_id = " + run_column();
    }
    // " AND e.board = $n AND e.period = $n+1", or nothing for "ranking".
    std::string same_board(int first) const {
        // `first` is the number after the statement's own parameters, because with_key() appends
        // board and period last. The entry statement uses $1 itself, so same_board(2) yields $2
        // and $3.
        return scope.keyed ? " AND e.board = $" + std::to_string(first) + " AND e.period = $" + std::to_string(first + 1)
                           : std::string();
    }

    // The player whose `column` holds $1, their entry with its rank and the
    // entries up to $2 either side of it, in one statement: the player's
    // row, then the nearest entries ahead and behind, each walked on the
    // rank index outwards from the player's entry, never from the top.
    std::string neighbourhood(const std::string& column) const {
        // The player's own position as scalar subqueries. For a player without an entry they are
        // NULL, no comparison holds, and the parts ahead and behind return no rows.
        const std::string mine = "(SELECT score FROM mine)", at = "(SELECT achieved_us FROM mine)",
                          id = "(SELECT player_id FROM mine)";
        const std::string order = " ORDER BY e.score DESC, e.achieved_us, e.player_id";
        // An unknown player gives no row, while the LEFT JOIN gives a player without an entry one
        // row with a NULL score. The part ahead sorts in reverse board order so that LIMIT keeps
        // the nearest: with 90, 80 and 70 ahead of a score of 60 and a radius of 2, it returns 70
        // and 80. Both neighbour parts put NULL in the rank column, to match the first SELECT's
        // column count.
        return "WITH caller AS (SELECT player_id, player_name, tag FROM players WHERE " + column +
               " = $1), mine AS (SELECT c.player_id, c.player_name, c.tag, e.score, e.achieved_us, " + run_column() +
               " AS run_id, r.version, " + (scope.keyed ? "e.time_ms" : "0") + " AS time_ms FROM caller c LEFT JOIN " +
               scope.entries + " e ON e.player_id = c.player_id" + same_board(3) +
               " LEFT JOIN runs r ON r.run_id = " + run_column() + ")"
               " SELECT m.player_id, m.player_name, m.tag, m.score, m.achieved_us, m.run_id, m.version, m.time_ms, " +
               rank_counts::rank_sql("m.score", "m.achieved_us", "m.player_id", scope, "$3", "$4") +
               " FROM mine m UNION ALL SELECT * FROM (" + columns(", CAST(NULL AS BIGINT)") + " WHERE e.score >= " +
               mine + same_board(3) + " AND (e.score > " + mine + " OR (e.score = " + mine + " AND (e.achieved_us < " +
               at + " OR (e.achieved_us = " + at + " AND e.player_id < " + id + "))))" +
               " ORDER BY e.score, e.achieved_us DESC, e.player_id DESC LIMIT $2) ahead"
               " UNION ALL SELECT * FROM (" + columns(", CAST(NULL AS BIGINT)") + " WHERE e.score <= " + mine +
               same_board(3) + " AND (e.score < " + mine + " OR (e.score = " + mine + " AND (e.achieved_us > " + at +
               " OR (e.achieved_us = " + at + " AND e.player_id > " + id + "))))" + order + " LIMIT $2) behind";
    }

    // The placeholder numbers fixed here must match what callers bind: limit and offset for page,
    // the id or token hash and then the radius for the neighbourhoods, with board and period after
    // them.
    explicit board_queries(const rank_counts::table_scope& s) : scope(s) {
        entry = columns(", " + rank_counts::rank_sql("e.score", "e.achieved_us", "e.player_id", scope, "e.board",
                                                     "e.period")) +
                " WHERE e.player_id = $1" + same_board(2);
        page = columns() + (scope.keyed ? " WHERE e.board = $3 AND e.period = $4" : "") +
               " ORDER BY e.score DESC, e.achieved_us, e.player_id LIMIT $1 OFFSET $2";
        by_player = neighbourhood("player_id");
        by_token = neighbourhood("token_hash");
    }

    // The board and period as parameters, after `params`.
    std::vector<sql_param> with_key(std::vector<sql_param> params, const board_key& key) const {
        // The ranking's own table has no board or period to compare, so its parameters stay as
        // they are.
        if (scope.keyed) {
            params.emplace_back(key.board);
            params.emplace_back(key.period);
        }
        return params;
    }
};

// Expects a row laid out by columns(), with a player id that is not NULL. The rank comes from the
// caller, since only some statements compute one; ranks count from 0.
board_entry entry_from(const sql_row& r, std::int64_t rank) {
    return {*r[0], display_name(r[1], r[2]), rank, as_int(r[3]), r[5].value_or(std::string()), r[6], as_int(r[7])};
}

// Methods borrow a connection for as long as they run, and besides the pool the object holds just
// constant statement texts. It can therefore be used by several threads at once, and several
// servers can share one database.
class sql_store final : public leaderboard_store {
public:
    // Migrating here means no method can run against an older schema. If the database cannot be
    // opened, or its schema is newer than the list, the constructor throws.
    sql_store(connection_factory factory, int connections) : pool_(std::move(factory), connections) {
        auto c = pool_.acquire();
        migrate(*c);
    }

    // A player id or token hash already in use makes the insert throw instead of changing the
    // other player. player_name stays NULL until the first rename.
    void create_player(const std::string& player_id, const std::string& token_hash, unsigned tag) override {
        auto c = pool_.acquire();
        c->query("INSERT INTO players (player_id, token_hash, tag, created_us) VALUES ($1, $2, $3, $4)",
                 {player_id, token_hash, static_cast<std::int64_t>(tag), now_us()});
    }

    std::optional<std::string> player_for_token(const std::string& token_hash) override {
        auto c = pool_.acquire();
        const auto rows = c->query("SELECT player_id FROM players WHERE token_hash = $1", {token_hash});
        if (rows.empty() || !rows[0][0]) return std::nullopt;
        return rows[0][0];
    }

    // Returns nothing both for an unknown player and when all 32 tags tried were taken for this
    // base name.
    std::optional<std::string> rename_player(const std::string& player_id, const std::string& base_name) override {
        auto c = pool_.acquire();
        const auto rows = c->query("SELECT tag FROM players WHERE player_id = $1", {player_id});
        if (rows.empty()) return std::nullopt;
        // The player's own tag first, so a new name keeps the digits they know.
        auto tag = static_cast<unsigned>(as_int(rows[0][0]));
        // The unique key on player_name decides whether a name is free, not a look-up beforehand,
        // so two players choosing the same one at once cannot both get it. The UPDATE is its own
        // transaction, and a refused one leaves nothing to undo before the next tag.
        for (int attempt = 0; attempt < 32; ++attempt, tag = random_tag()) {
            const std::string name = tagged_name(base_name, tag);
            try {
                c->query("UPDATE players SET base_name = $2, tag = $3, player_name = $4 WHERE player_id = $1",
                         {player_id, base_name, static_cast<std::int64_t>(tag), name});
                return name;
            } catch (const unique_violation&) {
            }
        }
        return std::nullopt;
    }

    bool replay_posted(const std::string& replay_hash) override {
        auto c = pool_.acquire();
        return !c->query("SELECT player_id FROM posted_replays WHERE replay_hash = $1", {replay_hash}).empty();
    }

    std::optional<std::string> rejection_of(const std::string& replay_hash) override {
        auto c = pool_.acquire();
        const auto rows = c->query("SELECT reason FROM rejected_replays WHERE replay_hash = $1", {replay_hash});
        if (rows.empty() || !rows[0][0]) return std::nullopt;
        return rows[0][0];
    }

    void remember_rejection(const std::string& replay_hash, const std::string& reason, std::int64_t at_us) override {
        auto c = pool_.acquire();
        // A replay refused twice, even by two requests at once, keeps its first reason and time.
        c->query("INSERT INTO rejected_replays (replay_hash, reason, rejected_us) VALUES ($1, $2, $3)"
                 " ON CONFLICT (replay_hash) DO NOTHING",
                 {replay_hash, reason, at_us});
    }

    // Claims the replay's hash, locks the player, reads the old scores, then writes the run, the
    // entries and the rank counts, all in one transaction so that the counts move together with
    // the entries they count.
    post_result post_run(const verified_run& run) override {
        auto c = pool_.acquire();
        std::vector<std::pair<board_key, post_outcome>> on_boards;
        const post_outcome outcome = in_transaction(*c, [&] {
            on_boards.clear();  // a transaction run again starts afresh
            // The insert is itself the duplicate test: of two simultaneous posts of one run, a
            // single one gets its hash back. A SELECT beforehand would let both pass.
            const auto fresh = c->query(
                "INSERT INTO posted_replays (replay_hash, player_id, posted_us) VALUES ($1, $2, $3)"
                " ON CONFLICT (replay_hash) DO NOTHING RETURNING replay_hash",
                {run.replay_hash, run.player_id, run.at_us});
            if (fresh.empty()) return post_outcome::duplicate_replay;
            // The player's row is locked first, so that two servers posting for
            // the same player at once take turns and count each entry once.
            c->query("SELECT player_id FROM players WHERE player_id = $1" + std::string(c->lock_rows()),
                     {run.player_id});
            // Read after the lock. Before it, another post could change the score in between, and
            // the counts would be moved from a stale value.
            const auto best = score_on(*c, ranking_, run.player_id, leaderboard_store::ranking());
            // A tie is no improvement: the old entry stays, and with it the earlier achieved_us
            // that ranks it ahead of later equals.
            const bool ranked = !best || *best < run.score;
            // In key order, as the counts' rows are changed, so that two
            // writers never lock rows crosswise.
            std::vector<const board_score*> boards;
            for (const auto& b : run.boards) boards.push_back(&b);
            // One score a board: the best, should a run name a board twice.
            std::stable_sort(boards.begin(), boards.end(), [](const board_score* x, const board_score* y) {
                // For equal keys the higher score sorts first, and std::unique keeps the first of
                // equals: 500 and 700 on one board leave 700.
                return std::tie(x->key.board, x->key.period) < std::tie(y->key.board, y->key.period) ||
                       (std::tie(x->key.board, x->key.period) == std::tie(y->key.board, y->key.period) &&
                        x->score > y->score);
            });
            boards.erase(std::unique(boards.begin(), boards.end(),
                                     [](const board_score* x, const board_score* y) {
                                         return std::tie(x->key.board, x->key.period) ==
                                                std::tie(y->key.board, y->key.period);
                                     }),
                         boards.end());
            std::vector<std::pair<const board_score*, std::optional<std::int64_t>>> better;
            for (const board_score* b : boards) {
                const auto old = score_on(*c, boards_, run.player_id, b->key);
                const bool beats = !old || *old < b->score;
                if (beats) better.emplace_back(b, old);
                on_boards.emplace_back(b->key, beats ? post_outcome::recorded : post_outcome::kept_best);
            }
            // Returning here still commits, so the posted_replays row stays and the same run
            // counts as a duplicate next time, although its bytes are not stored.
            if (!ranked && better.empty()) return post_outcome::kept_best;
            // NULLIF stores an empty version as NULL, which readers then see as no version at all.
            c->query("INSERT INTO runs (run_id, player_id, version, replay, posted_us)"
                     " VALUES ($1, $2, NULLIF($3, ''), $4, $5) ON CONFLICT (run_id) DO NOTHING",
                     {run.replay_hash, run.player_id, run.version, sql_blob{run.replay}, run.at_us});
            if (ranked) {
                c->query("INSERT INTO entries (player_id, score, achieved_us, replay_hash, replay)"
                         " VALUES ($1, $2, $3, $4, $5)"
                         " ON CONFLICT (player_id) DO UPDATE SET score = excluded.score,"
                         " achieved_us = excluded.achieved_us, replay_hash = excluded.replay_hash,"
                         " replay = excluded.replay",
                         {run.player_id, run.score, run.at_us, run.replay_hash, sql_blob{run.replay}});
                // `best` is empty for a first entry, and the null pointer then says there is no
                // old score to move from.
                rank_counts::apply(*c, rank_counts::moved(best ? &*best : nullptr, run.score));
            }
            for (const auto& [b, old] : better) {
                c->query("INSERT INTO board_entries (board, period, player_id, score, achieved_us, time_ms, run_id)"
                         " VALUES ($1, $2, $3, $4, $5, $6, $7)"
                         " ON CONFLICT (board, period, player_id) DO UPDATE SET score = excluded.score,"
                         " achieved_us = excluded.achieved_us, time_ms = excluded.time_ms, run_id = excluded.run_id",
                         {b->key.board, b->key.period, run.player_id, b->score, run.at_us, b->time_ms,
                          run.replay_hash});
                rank_counts::apply(*c, rank_counts::moved(old ? &*old : nullptr, b->score), rank_counts::board_tables,
                                   b->key.board, b->key.period);
            }
            // The outcome speaks for the ranking alone: a run that improves just another board
            // returns kept_best here and shows as recorded for that board in on_boards.
            return ranked ? post_outcome::recorded : post_outcome::kept_best;
        });
        post_result result;
        result.outcome = outcome;
        // For a duplicate the comparison with the boards never took place, so there is nothing to
        // report for them.
        if (outcome != post_outcome::duplicate_replay) result.boards = std::move(on_boards);
        // Reuses the lease, as a second acquire() could wait for this very connection. It reads
        // after the commit, so the entry may already reflect a later post.
        if (auto e = entry_on(*c, ranking_, run.player_id, leaderboard_store::ranking())) result.entry = std::move(e->entry);
        return result;
    }

    std::optional<board_entry> entry_of(const std::string& player_id, const board_key& board) override {
        auto c = pool_.acquire();
        auto e = entry_on(*c, queries_for(board), player_id, board);
        if (!e) return std::nullopt;
        return std::move(e->entry);
    }

    std::vector<board_entry> top(const board_key& board, int limit) override {
        auto c = pool_.acquire();
        const board_queries& q = queries_for(board);
        const auto rows = c->query(q.page, q.with_key({std::int64_t{limit}, std::int64_t{0}}, board));
        std::vector<board_entry> out;
        out.reserve(rows.size());
        // The page starts at the top, so a row's position is its rank: the first gets 0, and equal
        // scores get ranks of their own.
        for (const auto& r : rows) out.push_back(entry_from(r, static_cast<std::int64_t>(out.size())));
        return out;
    }

    // An unknown player and one without an entry both give an empty list here; around_token()
    // tells them apart.
    std::vector<board_entry> around(const std::string& player_id, const board_key& board, int radius) override {
        auto c = pool_.acquire();
        auto found = neighbourhood(*c, queries_for(board), false, player_id, board, radius);
        return found ? std::move(found->entries) : std::vector<board_entry>{};
    }

    std::optional<caller_board> around_token(const std::string& token_hash, const board_key& board,
                                             int radius) override {
        auto c = pool_.acquire();
        return neighbourhood(*c, queries_for(board), true, token_hash, board, radius);
    }

    // The old hash in the WHERE clause makes this a compare-and-swap: once the token has changed,
    // the UPDATE matches no row and the result is false, so two simultaneous replacements cannot
    // both succeed.
    bool replace_token(const std::string& player_id, const std::string& old_hash,
                       const std::string& new_hash) override {
        auto c = pool_.acquire();
        return !c->query("UPDATE players SET token_hash = $3 WHERE player_id = $1 AND token_hash = $2"
                         " RETURNING player_id",
                         {player_id, old_hash, new_hash})
                    .empty();
    }

    // Finds only the run behind the player's ranking entry; a run that counts on other boards
    // alone is reached through run_replay().
    std::optional<std::string> replay_of(const std::string& player_id) override {
        auto c = pool_.acquire();
        return c->query_blob("SELECT replay FROM entries WHERE player_id = $1", {player_id});
    }

    std::optional<std::string> run_replay(const std::string& run_id) override {
        auto c = pool_.acquire();
        return c->query_blob("SELECT replay FROM runs WHERE run_id = $1", {run_id});
    }

    // Lists every run in memory but without its replay bytes, which run_replay() fetches one at a
    // time.
    std::vector<stored_run> stored_runs() override {
        auto c = pool_.acquire();
        std::vector<stored_run> out;
        for (const auto& r : c->query("SELECT run_id, player_id, version FROM runs ORDER BY run_id", {}))
            out.push_back({*r[0], *r[1], r[2]});
        return out;
    }

    // One row per run: a new finding replaces the old one, so a run whose outcome is no longer
    // 'failed' drops out of recheck_failures().
    void record_recheck(const std::string& run_id, const std::string& outcome, const std::string& detail,
                        std::int64_t at_us) override {
        auto c = pool_.acquire();
        c->query("INSERT INTO run_rechecks (run_id, outcome, detail, checked_us) VALUES ($1, $2, $3, $4)"
                 " ON CONFLICT (run_id) DO UPDATE SET outcome = excluded.outcome, detail = excluded.detail,"
                 " checked_us = excluded.checked_us",
                 {run_id, outcome, detail, at_us});
    }

    std::map<std::string, std::string> recheck_failures() override {
        auto c = pool_.acquire();
        std::map<std::string, std::string> out;
        for (const auto& r : c->query("SELECT run_id, detail FROM run_rechecks WHERE outcome = 'failed'", {}))
            out.emplace(*r[0], r[1].value_or(std::string()));
        return out;
    }

    // Boards are derived from the entries themselves, so one without entries is not listed, the
    // ranking included.
    std::vector<board_key> boards_held() override {
        auto c = pool_.acquire();
        std::vector<board_key> out;
        if (!c->query("SELECT player_id FROM entries LIMIT 1", {}).empty()) out.push_back(leaderboard_store::ranking());
        for (const auto& r : c->query("SELECT DISTINCT board, period FROM board_entries ORDER BY board, period", {}))
            out.push_back({*r[0], *r[1]});
        return out;
    }

    void each_entry(const board_key& board, int page, const std::function<void(const board_entry&)>& visit) override {
        const board_queries& q = queries_for(board);
        // Pages follow the rank index from where the last one ended, so the
        // walk costs the same for the last page as for the first.
        const std::string order = " ORDER BY e.score DESC, e.achieved_us, e.player_id LIMIT $1";
        // same_board() begins with AND or is empty, and WHERE 1 = 1 lets it follow in either case.
        const std::string first = q.columns() + " WHERE 1 = 1" + q.same_board(2) + order;
        // Selects what lies strictly behind the last entry visited: after (500, 10, "b") come
        // (500, 10, "c") and (500, 12, "a"), but not (500, 9, "z").
        const std::string after = q.columns() + " WHERE (e.score < $2 OR (e.score = $2 AND (e.achieved_us > $3 OR"
                                  " (e.achieved_us = $3 AND e.player_id > $4))))" + q.same_board(5) + order;
        // At least 1: with a size of 0 an empty page would not count as short, and rows.back()
        // would be called on it.
        const std::int64_t size = std::max(1, page);
        std::int64_t rank = 0;
        std::optional<std::tuple<std::int64_t, std::int64_t, std::string>> last;
        for (;;) {
            std::vector<sql_row> rows;
            {
                // The lease ends with this block, before visit runs, so a slow visitor holds no
                // connection and may call the store itself.
                auto c = pool_.acquire();
                rows = last ? c->query(after, q.with_key({size, std::get<0>(*last), std::get<1>(*last), std::get<2>(*last)},
                                                         board))
                            : c->query(first, q.with_key({size}, board));
            }
            for (const auto& r : rows) visit(entry_from(r, rank++));
            // A short page is the last one. When the entries fill their pages exactly, one more
            // query returns an empty page and ends here, before rows.back().
            if (static_cast<std::int64_t>(rows.size()) < size) return;
            const auto& end = rows.back();
            last.emplace(as_int(end[3]), as_int(end[4]), *end[0]);
        }
    }

    // Writes a row instead of reading one, so a database that answers but refuses writes counts as
    // unhealthy. acquire() is inside the try, so a failed connection does too.
    bool healthy() override {
        try {
            auto c = pool_.acquire();
            c->query("INSERT INTO health_probe (probe_id, probed_us) VALUES ('probe', $1)"
                     " ON CONFLICT (probe_id) DO UPDATE SET probed_us = excluded.probed_us",
                     {now_us()});
            return true;
        } catch (const store_error&) {
            return false;
        }
    }

private:
    struct placed_entry {
        board_entry entry;
        std::int64_t achieved_us = 0;
    };

    // Both parts must match: the ranking's board name with a period set is looked up in the shared
    // tables.
    const board_queries& queries_for(const board_key& board) const {
        return board.board == leaderboard_store::ranking().board && board.period.empty() ? ranking_ : boards_;
    }

    static std::optional<placed_entry> entry_on(sql_connection& c, const board_queries& q, const std::string& player_id,
                                                const board_key& board) {
        const auto rows = c.query(q.entry, q.with_key({player_id}, board));
        if (rows.empty()) return std::nullopt;
        const auto& r = rows[0];
        return placed_entry{entry_from(r, as_int(r[8])), as_int(r[4])};
    }

    // See board_queries::neighbourhood: the player by token or by id.
    static std::optional<caller_board> neighbourhood(sql_connection& c, const board_queries& q, bool by_token,
                                                     const std::string& value, const board_key& board, int radius) {
        auto rows = c.query(by_token ? q.by_token : q.by_player, q.with_key({value, std::int64_t{radius}}, board));
        if (rows.empty() || !rows[0][0]) return std::nullopt;
        caller_board out{*rows[0][0], {}};
        if (!rows[0][3]) return out;  // a player without an entry
        // Taken before the sort, while the player's row is still first; it is the one row that
        // carries a rank.
        const std::int64_t own_rank = as_int(rows[0][8]);
        // Board order: score down, then time, then id (hex, so any collation agrees).
        const auto order = [](const sql_row& r) { return std::tuple(-as_int(r[3]), as_int(r[4]), *r[0]); };
        std::sort(rows.begin(), rows.end(), [&](const sql_row& a, const sql_row& b) { return order(a) < order(b); });
        const auto at = std::find_if(rows.begin(), rows.end(), [&](const sql_row& r) { return *r[0] == out.player_id; });
        // The rows are neighbours on the board, so ranks count outwards from the player's own:
        // with rank 7 and two rows ahead, the player sits at index 2 and the first row gets 5.
        const std::int64_t first = own_rank - (at - rows.begin());
        out.entries.reserve(rows.size());
        for (const auto& r : rows) out.entries.push_back(entry_from(r, first + static_cast<std::int64_t>(out.entries.size())));
        return out;
    }

    // Runs on the caller's connection and so inside its transaction. Nothing means no entry yet,
    // which post_run() lets any score beat, 0 included.
    static std::optional<std::int64_t> score_on(sql_connection& c, const board_queries& q,
                                                const std::string& player_id, const board_key& board) {
        const auto rows = c.query(std::string("SELECT score FROM ") + q.scope.entries + " e WHERE e.player_id = $1" +
                                      q.same_board(2),
                                  q.with_key({player_id}, board));
        if (rows.empty()) return std::nullopt;
        return as_int(rows[0][0]);
    }

    const board_queries ranking_{rank_counts::ranking_tables};
    const board_queries boards_{rank_counts::board_tables};
    connection_pool pool_;
};

} // namespace

std::unique_ptr<leaderboard_store> make_sql_store(connection_factory factory, int connections) {
    return std::make_unique<sql_store>(std::move(factory), connections);
}

std::unique_ptr<leaderboard_store> open_store(const std::string& database_url, const std::string& data_dir,
                                              int connections) {
    // A database URL wins over data_dir, and one with another scheme throws instead of falling
    // back to SQLite. The lambdas copy their strings, because the pool calls them long after this
    // function has returned.
    if (database_url.rfind("postgresql://", 0) == 0 || database_url.rfind("postgres://", 0) == 0)
        return make_sql_store([database_url] { return open_postgres(database_url); }, connections);
    if (!database_url.empty()) throw store_error("--database takes a postgresql:// address");
    const std::string path = data_dir + "/leaderboard.sqlite3";
    return make_sql_store([path] { return open_sqlite(path); }, connections);
}

} // namespace srv
