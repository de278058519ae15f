/*
 * Builds the lists of SQL scripts that take an empty database to the current tables, one string
 * per migration. Both lists hold the same five steps in the same order, and the store uses an
 * element's position plus one as its version number, so that order is part of what a database has
 * recorded. The rank-count and board scripts come from rank_counts; the others are spelled out
 * here.
 */
#include "server/schema.hpp"

#include "server/rank_counts.hpp"

namespace srv {
namespace {

// The caller passes the name of the raw-bytes type, BLOB for SQLite and BYTEA for PostgreSQL; the
// replay column is the one place here that needs it.
std::string first_schema(const std::string& bytes_type) {
    return "CREATE TABLE players ("
           " player_id TEXT PRIMARY KEY,"
           " token_hash TEXT NOT NULL UNIQUE,"
           " tag BIGINT NOT NULL,"
           " base_name TEXT,"
           " player_name TEXT UNIQUE,"
           " created_us BIGINT NOT NULL);"
           "CREATE TABLE entries ("
           " player_id TEXT PRIMARY KEY REFERENCES players (player_id),"
           " score BIGINT NOT NULL,"
           " achieved_us BIGINT NOT NULL,"
           " replay_hash TEXT NOT NULL,"
           " replay " + bytes_type + " NOT NULL);"
           "CREATE INDEX entries_by_rank ON entries (score DESC, achieved_us, player_id);"
           "CREATE TABLE posted_replays ("
           " replay_hash TEXT PRIMARY KEY,"
           " player_id TEXT NOT NULL,"
           " posted_us BIGINT NOT NULL);";
}

// Refused replays, so that the same file is refused again at once; and the
// row /healthz writes to prove the database takes writes.
constexpr const char* refusals_and_probe =
    "CREATE TABLE rejected_replays ("
    " replay_hash TEXT PRIMARY KEY,"
    " reason TEXT NOT NULL,"
    " rejected_us BIGINT NOT NULL);"
    "CREATE TABLE health_probe ("
    " probe_id TEXT PRIMARY KEY,"
    " probed_us BIGINT NOT NULL);";

// What operators' re-checks of stored runs found (a run is never deleted).
constexpr const char* run_rechecks =
    "CREATE TABLE run_rechecks ("
    " run_id TEXT PRIMARY KEY,"
    " outcome TEXT NOT NULL,"
    " detail TEXT NOT NULL,"
    " checked_us BIGINT NOT NULL);";

} // namespace

// The list is built on the first call, once even when threads race for it, and the returned
// reference stays valid until the program ends.
const std::vector<std::string>& sqlite_migrations() {
    static const std::vector<std::string> list{first_schema("BLOB"), refusals_and_probe,
                                               rank_counts::create_and_fill_sql(),
                                               rank_counts::boards_and_runs_sql("BLOB"), run_rechecks};
    return list;
}

const std::vector<std::string>& postgres_migrations() {
    static const std::vector<std::string> list{first_schema("BYTEA"), refusals_and_probe,
                                               rank_counts::create_and_fill_sql(),
                                               rank_counts::boards_and_runs_sql("BYTEA"), run_rechecks};
    return list;
}

} // namespace srv
