#pragma once
// The little the leaderboard needs from a SQL database, so that one set of
// queries serves SQLite and PostgreSQL. Queries are written with $1, $2 ...
// and every value goes in as a bound parameter, never into the text.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "server/leaderboard_store.hpp"

namespace srv {

struct sql_blob {
    const std::string& bytes;
};

using sql_param = std::variant<std::int64_t, std::string, sql_blob>;
using sql_row = std::vector<std::optional<std::string>>;  // NULL as nothing; integers as text

// A unique key already holds the value.
struct unique_violation : store_error {
    using store_error::store_error;
};
// The database asks for the transaction to be run again.
struct retry_transaction : store_error {
    using store_error::store_error;
};

class sql_connection {
public:
    virtual ~sql_connection() = default;
    virtual std::vector<sql_row> query(const std::string& sql, const std::vector<sql_param>& params) = 0;
    // One column of bytes (a replay) from the first row, when there is one.
    virtual std::optional<std::string> query_blob(const std::string& sql,
                                                  const std::vector<sql_param>& params) = 0;
    // Several statements without parameters (the schema's migrations).
    virtual void execute_script(const std::string& sql) = 0;
    // A transaction whose commit is on disk before commit() returns.
    virtual void begin_write() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // Lifts the limit on a statement's time for the rest of this transaction:
    // a migration rewrites a whole board, which takes longer than any request may.
    virtual void lift_time_limit() {}
    // The schema, one migration per element, oldest first; never edit a released one.
    virtual const std::vector<std::string>& migrations() const = 0;
    // What locks a selected row until commit (" FOR UPDATE"), or nothing where
    // a write transaction already excludes every other writer.
    virtual std::string_view lock_rows() const = 0;
    // True once the connection is lost; the pool then makes a new one.
    virtual bool broken() const = 0;
};

using connection_factory = std::function<std::unique_ptr<sql_connection>()>;

// The leaderboard over a small pool of connections made by `factory`.
std::unique_ptr<leaderboard_store> make_sql_store(connection_factory factory, int connections);

std::unique_ptr<sql_connection> open_sqlite(const std::string& path);
std::unique_ptr<sql_connection> open_postgres(const std::string& url);

} // namespace srv
