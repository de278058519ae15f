#pragma once
// The database schema as numbered migrations, applied in order at start and
// recorded in schema_migrations. A released migration is never edited: a
// change of schema is a new element at the end. The two lists differ only in
// the byte type, and stay within what PostgreSQL-compatible distributed
// databases accept (no triggers, no advisory locks, no sequences).
#include <string>
#include <vector>

namespace srv {

const std::vector<std::string>& sqlite_migrations();
const std::vector<std::string>& postgres_migrations();

} // namespace srv
