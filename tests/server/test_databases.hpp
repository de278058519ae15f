#pragma once
// The two back-ends for tests: SQLite in a fresh temporary directory, and
// PostgreSQL in a fresh database of the throw-away cluster that
// scripts/with_postgres.sh starts (its socket directory and user arrive in
// PP_TEST_POSTGRES_HOST and PP_TEST_POSTGRES_USER).
#include "server/secrets.hpp"

#include <libpq-fe.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace srv::test {

inline std::string temp_dir(const std::string& what) {
    auto dir = std::filesystem::temp_directory_path() / ("pp-server-" + what + "-" + random_hex(6));
    std::filesystem::create_directories(dir);
    return dir.string();
}

inline bool postgres_available() { return std::getenv("PP_TEST_POSTGRES_HOST") != nullptr; }

inline std::string postgres_url(const std::string& database) {
    const char* host = std::getenv("PP_TEST_POSTGRES_HOST");
    const char* user = std::getenv("PP_TEST_POSTGRES_USER");
    return "postgresql:///" + database + "?host=" + (host ? host : "") + "&user=" + (user ? user : "postgres");
}

// A new empty database; nothing when the cluster is not there or refuses.
inline std::optional<std::string> fresh_postgres_database() {
    if (!postgres_available()) return std::nullopt;
    PGconn* c = PQconnectdb(postgres_url("postgres").c_str());
    std::optional<std::string> url;
    if (PQstatus(c) == CONNECTION_OK) {
        const std::string name = "pp_test_" + random_hex(8);
        PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
        if (PQresultStatus(r) == PGRES_COMMAND_OK) url = postgres_url(name);
        PQclear(r);
    }
    PQfinish(c);
    return url;
}

} // namespace srv::test
