#include "server/rank_counts.hpp"

#include "server/sql_connection.hpp"

#include <algorithm>
#include <limits>

namespace srv::rank_counts {
namespace {

std::int64_t as_int(const std::optional<std::string>& v) { return v ? std::stoll(*v) : 0; }

// The buckets above `score`'s own at `level` that share its parent.
std::pair<std::int64_t, std::int64_t> higher_siblings(std::int64_t score, int level) {
    const std::int64_t lo = bucket_of(score, level) + 1;
    if (level + 1 == levels) return {lo, bucket_of(std::numeric_limits<std::int64_t>::max(), level)};
    const std::int64_t parent = bucket_of(score, level + 1);
    return {lo, parent * (std::int64_t{1} << bits) + ((std::int64_t{1} << bits) - 1)};
}

std::string rank_sql() {
    std::string sql = "SELECT (SELECT COUNT(*) FROM entries WHERE score = $33"
                      " AND (achieved_us < $34 OR (achieved_us = $34 AND player_id < $35)))"
                      " + (SELECT COALESCE(SUM(n), 0) FROM (";
    static_assert(levels == 16, "the entry's own values follow the 32 bounds as $33 to $35");
    for (int level = 0; level < levels; ++level) {
        if (level) sql += " UNION ALL ";
        const std::string lo = "$" + std::to_string(2 * level + 1), hi = "$" + std::to_string(2 * level + 2);
        sql += "SELECT n FROM rank_counts WHERE level = " + std::to_string(level) + " AND bucket >= " + lo +
               " AND bucket <= " + hi;
    }
    return sql + ") siblings)";
}

} // namespace

std::int64_t bucket_of(std::int64_t score, int level) { return score >> (bits * level); }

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

void apply(sql_connection& c, std::vector<delta> changes) {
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
        std::string sql = "INSERT INTO rank_counts (level, bucket, n) VALUES ";
        std::vector<sql_param> params;
        params.reserve(3 * (last - first));
        for (std::size_t i = first; i < last; ++i) {
            const auto k = params.size();
            if (i > first) sql += ", ";
            sql += "($" + std::to_string(k + 1) + ", $" + std::to_string(k + 2) + ", $" + std::to_string(k + 3) + ")";
            params.emplace_back(std::int64_t{merged[i].level});
            params.emplace_back(merged[i].bucket);
            params.emplace_back(merged[i].change);
        }
        sql += " ON CONFLICT (level, bucket) DO UPDATE SET n = rank_counts.n + excluded.n";
        c.query(sql, params);
    }
}

std::int64_t rank_of(sql_connection& c, std::int64_t score, std::int64_t achieved_us, const std::string& player_id) {
    static const std::string sql = rank_sql();
    std::vector<sql_param> params;
    params.reserve(2 * levels);
    for (int level = 0; level < levels; ++level) {
        const auto [lo, hi] = higher_siblings(score, level);
        params.emplace_back(lo);
        params.emplace_back(hi);
    }
    params.emplace_back(score);
    params.emplace_back(achieved_us);
    params.emplace_back(player_id);
    const auto rows = c.query(sql, params);
    return rows.empty() ? 0 : as_int(rows[0][0]);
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

} // namespace srv::rank_counts
