/*
 * Keeps the number of entries per score bucket at every level and turns those numbers into ranks.
 * A score change passes through moved(), which lists the buckets that lose or gain an entry, and
 * then apply(), which adds such lists to a count table. rank_sql() sums the same table. All of
 * them, and the migration that fills it, must cut buckets with the same shift, or ranks drift from
 * the entries.
 */
#include "server/rank_counts.hpp"

#include "server/sql_connection.hpp"

#include <algorithm>
#include <limits>

namespace srv::rank_counts {

// The shift rounds down for negative scores too, so a higher score never lands in a lower bucket.
// Score 300 is in bucket 300 at level 0, 18 at level 1, 1 at level 2 and 0 above that.
std::int64_t bucket_of(std::int64_t score, int level) { return score >> (bits * level); }

// A new entry gives one +1 per level. Going from 300 to 310 gives four changes: 300 to 310 at
// level 0 and 18 to 19 at level 1, each a -1 and a +1; from level 2 up both scores share a bucket.
std::vector<delta> moved(const std::int64_t* old_score, std::int64_t new_score) {
    std::vector<delta> out;
    for (int level = 0; level < levels; ++level) {
        const std::int64_t to = bucket_of(new_score, level);
        if (old_score && bucket_of(*old_score, level) == to) continue;
        if (old_score) out.push_back({level, bucket_of(*old_score, level), -1});
        out.push_back({level, to, +1});
    }
    std::sort(out.begin(), out.end(), [](const delta& a, const delta& b) {
        return a.level != b.level ? a.level < b.level : a.bucket < b.bucket;
    });
    return out;
}

void apply(sql_connection& c, std::vector<delta> changes, const table_scope& scope, const std::string& board,
           const std::string& period) {
    // The list may join the changes of several entries. Sorting makes equal buckets neighbours,
    // which the merge relies on, and PostgreSQL refuses an ON CONFLICT DO UPDATE that meets one
    // row twice.
    std::sort(changes.begin(), changes.end(), [](const delta& a, const delta& b) {
        return a.level != b.level ? a.level < b.level : a.bucket < b.bucket;
    });
    std::vector<delta> merged;
    for (const delta& d : changes) {
        if (!merged.empty() && merged.back().level == d.level && merged.back().bucket == d.bucket)
            merged.back().change += d.change;
        else
            merged.push_back(d);
    }
    std::erase_if(merged, [](const delta& d) { return d.change == 0; });
    // In slices, so that a bulk load stays within any database's parameter limit.
    constexpr std::size_t slice = 1000;
    for (std::size_t first = 0; first < merged.size(); first += slice) {
        const std::size_t last = std::min(merged.size(), first + slice);
        std::string sql = "INSERT INTO " + scope.counts +
                          (scope.keyed ? " (board, period, level, bucket, n) VALUES " : " (level, bucket, n) VALUES ");
        std::vector<sql_param> params;
        params.reserve(2 + 3 * (last - first));
        if (scope.keyed) {
            params.emplace_back(board);
            params.emplace_back(period);
        }
        // Board and period are bound once and reused by each row: ($1, $2, $3, $4, $5), ($1, $2,
        // $6, $7, $8). Unkeyed rows start at ($1, $2, $3).
        const std::string key = scope.keyed ? "$1, $2, " : "";
        for (std::size_t i = first; i < last; ++i) {
            const auto k = params.size();
            if (i > first) sql += ", ";
            sql += "(" + key + "$" + std::to_string(k + 1) + ", $" + std::to_string(k + 2) + ", $" +
                   std::to_string(k + 3) + ")";
            params.emplace_back(std::int64_t{merged[i].level});
            params.emplace_back(merged[i].bucket);
            params.emplace_back(merged[i].change);
        }
        // excluded.n is the change that was to be inserted, so an existing count is added to, not
        // replaced.
        sql += std::string(scope.keyed ? " ON CONFLICT (board, period, level, bucket)" : " ON CONFLICT (level, bucket)") +
               " DO UPDATE SET n = " + scope.counts + ".n + excluded.n";
        c.query(sql, params);
    }
}

// The arguments are pasted into the SQL, so they must be expressions, not values. Columns need
// their table's name: a bare score in the first subquery would mean ties.score and match itself.
std::string rank_sql(const std::string& score, const std::string& achieved_us, const std::string& player_id,
                     const table_scope& scope, const std::string& board, const std::string& period) {
    const auto same_board = [&](const std::string& alias) {
        return scope.keyed ? alias + ".board = " + board + " AND " + alias + ".period = " + period + " AND "
                           : std::string();
    };
    std::string sql = "((SELECT COUNT(*) FROM " + scope.entries + " ties WHERE " + same_board("ties") +
                      "ties.score = " + score + " AND (ties.achieved_us < " + achieved_us +
                      " OR (ties.achieved_us = " + achieved_us + " AND ties.player_id < " + player_id + ")))";
    // The top level has no parent bucket to stop at, so its range ends at the highest possible
    // bucket, 7.
    const std::string top = std::to_string(bucket_of(std::numeric_limits<std::int64_t>::max(), levels - 1));
    // For score 300, level 0 adds buckets 301 to 303, level 1 adds 19 to 31 (scores 304 to 511)
    // and level 2 adds 2 to 15 (512 to 4095). The ranges meet without overlapping, so each higher
    // score counts once.
    for (int level = 0; level < levels; ++level) {
        // The buckets above the entry's own at this level that share its parent.
        const std::string own = "(" + score + " >> " + std::to_string(bits * level) + ")";
        const std::string last = level + 1 == levels
                                     ? top
                                     : "(((" + score + " >> " + std::to_string(bits * (level + 1)) + ") << " +
                                           std::to_string(bits) + ") + " + std::to_string((1 << bits) - 1) + ")";
        sql += " + (SELECT COALESCE(SUM(n), 0) FROM " + scope.counts + " counted WHERE " + same_board("counted") +
               "level = " + std::to_string(level) +
               " AND bucket > " + own + " AND bucket <= " + last + ")";
    }
    return sql + ")";
}

std::string create_and_fill_sql() {
    std::string sql = "CREATE TABLE rank_counts ("
                      " level BIGINT NOT NULL,"
                      " bucket BIGINT NOT NULL,"
                      " n BIGINT NOT NULL,"
                      " PRIMARY KEY (level, bucket));";
    for (int level = 0; level < levels; ++level) {
        const std::string shift = std::to_string(bits * level);
        sql += "INSERT INTO rank_counts (level, bucket, n) SELECT " + std::to_string(level) + ", score >> " + shift +
               ", COUNT(*) FROM entries GROUP BY score >> " + shift + ";";
    }
    return sql;
}

std::string boards_and_runs_sql(const std::string& bytes_type) {
    // runs must exist before the copy into it and before board_entries, which references it.
    // replay_hash becomes a primary key here, so it must not repeat among the entries.
    return "CREATE TABLE runs ("
           " run_id TEXT PRIMARY KEY,"
           " player_id TEXT NOT NULL REFERENCES players (player_id),"
           " version TEXT,"
           " replay " + bytes_type + " NOT NULL,"
           " posted_us BIGINT NOT NULL);"
           "INSERT INTO runs (run_id, player_id, version, replay, posted_us)"
           " SELECT replay_hash, player_id, NULL, replay, achieved_us FROM entries;"
           "CREATE TABLE board_entries ("
           " board TEXT NOT NULL,"
           " period TEXT NOT NULL,"
           " player_id TEXT NOT NULL REFERENCES players (player_id),"
           " score BIGINT NOT NULL,"
           " achieved_us BIGINT NOT NULL,"
           " time_ms BIGINT NOT NULL,"
           " run_id TEXT NOT NULL REFERENCES runs (run_id),"
           " PRIMARY KEY (board, period, player_id));"
           "CREATE INDEX board_entries_by_rank ON board_entries (board, period, score DESC, achieved_us, player_id);"
           "CREATE TABLE board_rank_counts ("
           " board TEXT NOT NULL,"
           " period TEXT NOT NULL,"
           " level BIGINT NOT NULL,"
           " bucket BIGINT NOT NULL,"
           " n BIGINT NOT NULL,"
           " PRIMARY KEY (board, period, level, bucket));";
}

} // namespace srv::rank_counts
