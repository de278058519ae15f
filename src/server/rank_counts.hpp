#pragma once
// A counted tree of scores kept in the database beside the entries, so that
// a rank is a sum over a few dozen rows instead of a count of every entry
// above. Level 0 counts entries by exact score, level L by score >> 4L; the
// entries above a score are, at each level, those in the higher buckets that
// share its parent bucket. The table changes in the same transaction as the
// entry it counts, so every server on one database reads the same ranks.
#include <cstdint>
#include <string>
#include <vector>

namespace srv {

class sql_connection;

namespace rank_counts {

inline constexpr int levels = 16;  // 16 levels of 4 bits cover every 64-bit score
inline constexpr int bits = 4;

struct delta {
    int level = 0;
    std::int64_t bucket = 0;
    std::int64_t change = 0;
};

std::int64_t bucket_of(std::int64_t score, int level);

// What moving one entry from `old_score` (none for a new entry) to
// `new_score` changes, in (level, bucket) order with the buckets both share
// left out; the order keeps two writers from locking rows crosswise.
std::vector<delta> moved(const std::int64_t* old_score, std::int64_t new_score);

// Where a board's entries and counts are. "ranking" has tables of its own;
// the other boards share two, keyed by board and period first.
struct table_scope {
    std::string entries = "entries";
    std::string counts = "rank_counts";
    bool keyed = false;  // the tables have board and period columns
};
inline const table_scope ranking_tables{};
inline const table_scope board_tables{"board_entries", "board_rank_counts", true};

// Adds the changes (any order; merged and sorted here) to the table; for
// keyed tables, to the counts of that board and period.
void apply(sql_connection& c, std::vector<delta> changes, const table_scope& scope = ranking_tables,
           const std::string& board = {}, const std::string& period = {});

// A SQL expression for the rank (0 for the best) of the entry whose score,
// time and player id are the given column expressions: the higher scores
// from the counts, the equal ones that came first from the entries' rank
// index, so that an entry and its rank come in one statement. For keyed
// tables, `board` and `period` are the expressions of the board counted.
std::string rank_sql(const std::string& score, const std::string& achieved_us, const std::string& player_id,
                     const table_scope& scope = ranking_tables, const std::string& board = {},
                     const std::string& period = {});

// The migration that makes the table and counts the entries already there.
std::string create_and_fill_sql();
// The migration that makes the other boards' tables (entries and counts) and
// the stored runs, which start with the replays of "ranking"'s entries.
std::string boards_and_runs_sql(const std::string& bytes_type);

} // namespace rank_counts
} // namespace srv
