/*
 * Wraps a cached sqlite3_stmt for one use: the caller binds parameters, steps through rows and
 * reads columns, and destruction resets the statement so the next prepare of the same SQL gets it
 * clean.
 */
#include "storage/SqliteStatement.h"

#include <sqlite3.h>

namespace qz::server {

SqliteStatement::SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}

SqliteStatement::~SqliteStatement()
{
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

SqliteStatement& SqliteStatement::bind(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view does not have to outlive this
    // call.
    const int rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK)
        throw SqliteError(rc, sqlite3_errmsg(db_));
    return *this;
}

SqliteStatement& SqliteStatement::bind(int index, std::int64_t value)
{
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK)
        throw SqliteError(rc, sqlite3_errmsg(db_));
    return *this;
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw SqliteError(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
}

// Any rows are stepped through and discarded; sqlite3_changes counts the rows touched by the
// connection's latest INSERT, UPDATE or DELETE, so an ON CONFLICT DO NOTHING skip gives 0.
int SqliteStatement::run()
{
    while (step()) {
    }
    return sqlite3_changes(db_);
}

std::int64_t SqliteStatement::integer(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

std::string SqliteStatement::text(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // A NULL column gives an empty string, and using the byte count keeps any embedded zero bytes.
    if (!data)
        return {};
    return std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

}  // namespace qz::server
