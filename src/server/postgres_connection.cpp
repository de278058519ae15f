// PostgreSQL back-end through libpq: prepared statements with bound
// parameters, text results except for replays, which come back as bytes.
#include "server/schema.hpp"
#include "server/sql_connection.hpp"

#include <libpq-fe.h>

#include <map>

namespace srv {
namespace {

// PQclear accepts null, so a result that libpq could not allocate needs no special case.
struct result_deleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using result_ptr = std::unique_ptr<PGresult, result_deleter>;

class postgres_connection final : public sql_connection {
public:
    explicit postgres_connection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            // libpq's message names host and database, never the password.
            const std::string why = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            conn_ = nullptr;
            throw store_error("cannot connect to PostgreSQL: " + why);
        }
        // A stuck query must not hold a request for ever.
        execute_script("SET statement_timeout = 10000; SET client_min_messages = warning");
        // Every query here is a short index walk: a generic plan, made once per
        // prepared statement, saves replanning each call (the rank alone has
        // seventeen subqueries), and a parallel plan only adds start-up time.
        // So does compiling a plan's expressions: a generic plan's cost
        // estimate on a big board passes the compiler's threshold, and each
        // call then spent 110 ms compiling a walk of a few dozen rows.
        // An engine that lacks these settings runs without them.
        for (const char* hint :
             {"SET plan_cache_mode = force_generic_plan", "SET max_parallel_workers_per_gather = 0", "SET jit = off"}) {
            try {
                execute_script(hint);
            } catch (const store_error&) {
            }
        }
    }

    ~postgres_connection() override { PQfinish(conn_); }

    std::vector<sql_row> query(const std::string& sql, const std::vector<sql_param>& params) override {
        result_ptr res = run(sql, params, 0);
        std::vector<sql_row> rows;
        const int n = PQntuples(res.get());
        const int columns = PQnfields(res.get());
        rows.reserve(n);
        for (int r = 0; r < n; ++r) {
            sql_row row;
            row.reserve(columns);
            for (int c = 0; c < columns; ++c) {
                // A NULL column becomes a default-constructed element, which keeps it apart from
                // an empty string.
                if (PQgetisnull(res.get(), r, c)) row.emplace_back();
                else row.emplace_back(std::string(PQgetvalue(res.get(), r, c), PQgetlength(res.get(), r, c)));
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    // Asks for binary format, so the bytes arrive unescaped, and reads only the first column of
    // the first row. No row and a NULL value both give nullopt.
    std::optional<std::string> query_blob(const std::string& sql,
                                          const std::vector<sql_param>& params) override {
        result_ptr res = run(sql, params, 1);
        if (PQntuples(res.get()) == 0 || PQgetisnull(res.get(), 0, 0)) return std::nullopt;
        // The length is passed explicitly because the data may contain zero bytes.
        return std::string(PQgetvalue(res.get(), 0, 0), PQgetlength(res.get(), 0, 0));
    }

    void execute_script(const std::string& sql) override {
        result_ptr res(PQexec(conn_, sql.c_str()));
        check(res.get());
    }

    void begin_write() override { execute_script("BEGIN"); }
    void commit() override { execute_script("COMMIT"); }
    void rollback() override {
        if (PQtransactionStatus(conn_) != PQTRANS_IDLE) execute_script("ROLLBACK");
    }
    void lift_time_limit() override { execute_script("SET LOCAL statement_timeout = 0"); }
    const std::vector<std::string>& migrations() const override { return postgres_migrations(); }
    std::string_view lock_rows() const override { return " FOR UPDATE"; }
    bool broken() const override { return PQstatus(conn_) != CONNECTION_OK; }

private:
    // Prepares each distinct SQL text once per connection, under the names pp0, pp1 and so on. The
    // map grows with every new text, so values belong in params and not in the SQL. The returned
    // reference stays valid because std::map does not move its elements.
    const std::string& statement_name(const std::string& sql, int params) {
        auto it = statements_.find(sql);
        if (it != statements_.end()) return it->second;
        std::string name = "pp" + std::to_string(statements_.size());
        result_ptr res(PQprepare(conn_, name.c_str(), sql.c_str(), params, nullptr));
        check(res.get());
        // Stored only after check has passed, so a failed PREPARE leaves no entry and the next
        // call tries again.
        return statements_.emplace(sql, std::move(name)).first->second;
    }

    result_ptr run(const std::string& sql, const std::vector<sql_param>& params, int result_format) {
        const int n = static_cast<int>(params.size());
        const std::string& name = statement_name(sql, n);
        // Sized once and never grown: values holds pointers into these strings, and they must stay
        // put until PQexecPrepared returns.
        std::vector<std::string> texts(n);
        std::vector<const char*> values(n);
        std::vector<int> lengths(n), formats(n);
        for (int i = 0; i < n; ++i) {
            if (const auto* v = std::get_if<std::int64_t>(&params[i])) {
                texts[i] = std::to_string(*v);
                values[i] = texts[i].c_str();
            } else if (const auto* s = std::get_if<std::string>(&params[i])) {
                // Text parameters are read up to their terminating zero and libpq ignores their
                // length, so lengths stays 0 for them.
                values[i] = s->c_str();
            } else {
                const std::string& b = std::get<sql_blob>(params[i]).bytes;
                values[i] = b.data();
                lengths[i] = static_cast<int>(b.size());
                // Format 1 marks the parameter as binary; here the length counts and zero bytes
                // pass through.
                formats[i] = 1;
            }
        }
        result_ptr res(PQexecPrepared(conn_, name.c_str(), n, values.data(), lengths.data(),
                                      formats.data(), result_format));
        check(res.get());
        return res;
    }

    // Takes a null result as a fatal error. The SQLSTATE chooses the exception: 23505 is a unique
    // violation, 40001 a serialization failure and 40P01 a deadlock. The last two can succeed when
    // the whole transaction is run again, so they share a type of their own.
    void check(PGresult* res) {
        const ExecStatusType status = res ? PQresultStatus(res) : PGRES_FATAL_ERROR;
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
        const char* state = res ? PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
        const std::string code = state ? state : "";
        const std::string why = "postgresql: " + std::string(PQerrorMessage(conn_));
        if (code == "23505") throw unique_violation(why);
        if (code == "40001" || code == "40P01") throw retry_transaction(why);
        throw store_error(why);
    }

    PGconn* conn_ = nullptr;
    std::map<std::string, std::string> statements_;
};

} // namespace

std::unique_ptr<sql_connection> open_postgres(const std::string& url) {
    return std::make_unique<postgres_connection>(url);
}

} // namespace srv
