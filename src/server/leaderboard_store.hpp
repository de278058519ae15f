#pragma once
// Everything the server keeps, behind one interface: players (id, token
// digest, name), each player's best verified score with its replay on every
// board (board_periods.hpp), the runs those entries point to, and the
// digests of replays already posted. Every method is safe to call from many
// threads at once; failures of the database throw store_error.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace srv {

struct store_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct board_entry {
    std::string player_id;
    std::string player_name;  // with its "#" tag
    std::int64_t rank = 0;    // 0 for the best
    std::int64_t score = 0;
    std::string run_id{};                // the digest of the entry's run
    std::optional<std::string> version{};  // the game version it verified with; unknown for old entries
    std::int64_t time_ms = 0;            // level boards: the time spent in the level
};

// A board and, for one that turns with the clock, its period ("" otherwise).
struct board_key {
    std::string board;
    std::string period;
};

// A verified run's score on a board other than "ranking".
struct board_score {
    board_key key;
    std::int64_t score = 0;
    std::int64_t time_ms = 0;
};

struct verified_run {
    std::string player_id;
    std::int64_t score = 0;  // its score on "ranking"
    std::string replay;
    std::string replay_hash;  // its run id
    std::string version;      // the game version that verified it
    std::int64_t at_us = 0;
    std::vector<board_score> boards;  // the other boards it enters
};

enum class post_outcome {
    recorded,          // the new best of its player
    kept_best,         // not better than the player's best, which stays
    duplicate_replay,  // this very replay was posted before; nothing changed
};

// A caller found by their token, with their entry and its neighbours.
struct caller_board {
    std::string player_id;
    std::vector<board_entry> entries;  // empty when the player has no entry
};

struct post_result {
    post_outcome outcome = post_outcome::recorded;
    board_entry entry;  // the player's entry after the post
    // The run's other boards, each `recorded` or `kept_best` (none for a duplicate).
    std::vector<std::pair<board_key, post_outcome>> boards{};
};

// A stored run as operators see it (its replay is read with run_replay()).
struct stored_run {
    std::string run_id, player_id;
    std::optional<std::string> version;
};

// Entries are ordered by score, higher first; equal scores by who reached it
// first, then by player id, so every entry has one rank.
class leaderboard_store {
public:
    virtual ~leaderboard_store() = default;

    virtual void create_player(const std::string& player_id, const std::string& token_hash,
                               unsigned tag) = 0;
    virtual std::optional<std::string> player_for_token(const std::string& token_hash) = 0;
    // Sets the base name and returns the tagged name, or nothing when every
    // tag tried is taken by another player of the same name.
    virtual std::optional<std::string> rename_player(const std::string& player_id,
                                                     const std::string& base_name) = 0;
    // Swaps the player's token digest, only while `old_hash` is still theirs;
    // false when it no longer is (another rotation came first).
    virtual bool replace_token(const std::string& player_id, const std::string& old_hash,
                               const std::string& new_hash) = 0;
    // True when this very replay (by digest) was posted before.
    virtual bool replay_posted(const std::string& replay_hash) = 0;
    // Replays whose check refused them, kept so that every server on the
    // database refuses the same file again without checking it: the reason
    // given then, or nothing when it was never refused.
    virtual std::optional<std::string> rejection_of(const std::string& replay_hash) = 0;
    virtual void remember_rejection(const std::string& replay_hash, const std::string& reason,
                                    std::int64_t now_us) = 0;
    // Enters the run on "ranking" and on its other boards, on each where it
    // beats the player's entry, in one transaction. The outcome and the
    // entry are those of "ranking".
    virtual post_result post_run(const verified_run& run) = 0;
    post_result post_score(const std::string& player_id, std::int64_t score, const std::string& replay,
                           const std::string& replay_hash, std::int64_t now_us) {
        return post_run({player_id, score, replay, replay_hash, {}, now_us, {}});
    }
    // A board's reads; "ranking" with an empty period is the all-time board.
    virtual std::optional<board_entry> entry_of(const std::string& player_id, const board_key& board) = 0;
    virtual std::vector<board_entry> top(const board_key& board, int limit) = 0;
    virtual std::vector<board_entry> around(const std::string& player_id, const board_key& board, int radius) = 0;
    std::optional<board_entry> entry_of(const std::string& player_id) { return entry_of(player_id, ranking()); }
    std::vector<board_entry> top(int limit) { return top(ranking(), limit); }
    std::vector<board_entry> around(const std::string& player_id, int radius) {
        return around(player_id, ranking(), radius);
    }
    // The player holding this token digest with the entries `radius` above
    // to `radius` below theirs on the board (their own alone for 0), in one
    // round trip to the database: nothing when no player has that token.
    virtual std::optional<caller_board> around_token(const std::string& token_hash, const board_key& board,
                                                     int radius) = 0;
    std::optional<caller_board> around_token(const std::string& token_hash, int radius) {
        return around_token(token_hash, ranking(), radius);
    }
    // The replay of the player's "ranking" entry, and of any stored run.
    virtual std::optional<std::string> replay_of(const std::string& player_id) = 0;
    virtual std::optional<std::string> run_replay(const std::string& run_id) = 0;
    // For operators (operator_tasks.hpp). Every stored run, by run id.
    virtual std::vector<stored_run> stored_runs() = 0;
    // What a re-check with this build found ("verified", "other_version",
    // "failed"), kept beside the run, which stays as it is.
    virtual void record_recheck(const std::string& run_id, const std::string& outcome, const std::string& detail,
                                std::int64_t at_us) = 0;
    // The runs whose last re-check found they no longer verify: run id to why.
    virtual std::map<std::string, std::string> recheck_failures() = 0;
    // Every board and period holding entries: "ranking" first, then by board and period.
    virtual std::vector<board_key> boards_held() = 0;
    // Every entry of a board in rank order, read `page` entries at a time.
    virtual void each_entry(const board_key& board, int page, const std::function<void(const board_entry&)>& visit) = 0;
    // A small write that must reach the database, for /healthz: false when
    // the database cannot take writes (down, disk full, its file gone).
    virtual bool healthy() = 0;

    static board_key ranking() { return {"ranking", {}}; }
};

// "postgresql://..." or "postgres://..." opens PostgreSQL; otherwise SQLite in
// `data_dir`/leaderboard.sqlite3. Migrations run before this returns.
std::unique_ptr<leaderboard_store> open_store(const std::string& database_url,
                                              const std::string& data_dir, int connections);

} // namespace srv
