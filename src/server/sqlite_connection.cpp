// SQLite back-end: one file, WAL so that readers never wait for the writer.
// Transactions (scores, migrations) commit with synchronous=FULL, so that a
// score once answered survives a crash of the process or of the machine.
// Single statements (sign-ins, names) commit with NORMAL: in WAL mode they
// survive a crash of the process too, and only a power cut may take the
// last of them back (the player then signs in or names themselves again),
// which lets one file take thousands of them a second instead of one per
// disk flush.
#include "server/schema.hpp"
#include "server/sql_connection.hpp"

#include <sqlite3.h>

#include <map>

namespace srv {
namespace {

// $1 → ?1: the shared query text uses PostgreSQL's numbering, which SQLite
// would read as named parameters.
std::string sqlite_text(const std::string& sql) {
    std::string out = sql;
    for (char& c : out)
        if (c == '$') c = '?';
    return out;
}

class sqlite_connection final : public sql_connection {
public:
    explicit sqlite_connection(const std::string& path) {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw store_error("cannot open " + path + ": " + why);
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, 10000);
        execute_script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    }

    ~sqlite_connection() override {
        for (auto& [text, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }

    std::vector<sql_row> query(const std::string& sql, const std::vector<sql_param>& params) override {
        sqlite3_stmt* stmt = bound(sql, params);
        if (!sqlite3_stmt_readonly(stmt)) ensure_in_place();
        std::vector<sql_row> rows;
        for (;;) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) fail(stmt, rc);
            const int columns = sqlite3_column_count(stmt);
            sql_row row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                    row.emplace_back();
                } else {
                    const auto* text = sqlite3_column_text(stmt, c);
                    row.emplace_back(std::string(reinterpret_cast<const char*>(text),
                                                 sqlite3_column_bytes(stmt, c)));
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(stmt);
        return rows;
    }

    std::optional<std::string> query_blob(const std::string& sql,
                                          const std::vector<sql_param>& params) override {
        sqlite3_stmt* stmt = bound(sql, params);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) {
            sqlite3_reset(stmt);
            return std::nullopt;
        }
        if (rc != SQLITE_ROW) fail(stmt, rc);
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        std::string out(data ? data : "", data ? sqlite3_column_bytes(stmt, 0) : 0);
        sqlite3_reset(stmt);
        return out;
    }

    void execute_script(const std::string& sql) override {
        char* message = nullptr;
        const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK) {
            const std::string why = message ? message : sqlite3_errstr(rc);
            sqlite3_free(message);
            throw store_error("sqlite: " + why);
        }
    }

    // IMMEDIATE takes the write lock at once, so two writers never deadlock
    // upgrading read locks.
    void begin_write() override {
        ensure_in_place();
        execute_script("PRAGMA synchronous=FULL; BEGIN IMMEDIATE");
    }
    void commit() override { execute_script("COMMIT; PRAGMA synchronous=NORMAL"); }
    void rollback() override {
        if (!sqlite3_get_autocommit(db_)) execute_script("ROLLBACK");
        execute_script("PRAGMA synchronous=NORMAL");
    }
    const std::vector<std::string>& migrations() const override { return sqlite_migrations(); }
    std::string_view lock_rows() const override { return {}; }  // BEGIN IMMEDIATE holds the write lock
    bool broken() const override { return false; }

private:
    // An open file whose name was deleted or replaced still takes writes,
    // which a restart would never see: no write goes to such a file.
    void ensure_in_place() {
        int moved = 0;
        if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
            throw store_error("sqlite: the database file was deleted or moved; writes stop until it is back");
    }

    sqlite3_stmt* prepared(const std::string& sql) {
        auto it = statements_.find(sql);
        if (it != statements_.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        const std::string text = sqlite_text(sql);
        if (sqlite3_prepare_v2(db_, text.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
            throw store_error(std::string("sqlite: ") + sqlite3_errmsg(db_));
        statements_.emplace(sql, stmt);
        return stmt;
    }

    sqlite3_stmt* bound(const std::string& sql, const std::vector<sql_param>& params) {
        sqlite3_stmt* stmt = prepared(sql);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const int at = static_cast<int>(i) + 1;
            int rc = SQLITE_OK;
            if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
                rc = sqlite3_bind_int64(stmt, at, *n);
            } else if (const auto* s = std::get_if<std::string>(&params[i])) {
                rc = sqlite3_bind_text(stmt, at, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
            } else {
                const std::string& b = std::get<sql_blob>(params[i]).bytes;
                rc = sqlite3_bind_blob(stmt, at, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) fail(stmt, rc);
        }
        return stmt;
    }

    [[noreturn]] void fail(sqlite3_stmt* stmt, int rc) {
        const std::string why = sqlite3_errmsg(db_);
        sqlite3_reset(stmt);
        if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
            throw unique_violation("sqlite: " + why);
        if ((rc & 0xff) == SQLITE_BUSY) throw retry_transaction("sqlite: " + why);
        throw store_error("sqlite: " + why);
    }

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*> statements_;
};

} // namespace

std::unique_ptr<sql_connection> open_sqlite(const std::string& path) {
    return std::make_unique<sqlite_connection>(path);
}

} // namespace srv
