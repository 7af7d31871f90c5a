/*
 * Wraps one SQLite handle: the constructor opens and configures it, prepare hands out statements
 * borrowed from a per-connection cache keyed by exact SQL text, and the destructor finalizes that
 * cache before closing the handle.
 */
#include "storage/SqliteConnection.h"

#include <sqlite3.h>

namespace qz::server {

SqliteConnection::SqliteConnection(const std::string& path)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    // SQLite may return a handle even when opening fails, so its message is read before that
    // handle is closed.
    if (rc != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "cannot open database";
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqliteError(rc, message + ": " + path);
    }
    sqlite3_extended_result_codes(db_, 1);
    // A call that meets a locked database retries for up to 5000 ms before failing with a busy
    // error.
    sqlite3_busy_timeout(db_, 5000);
    // Foreign keys are a per-connection setting that is off by default; without it the schema's ON
    // DELETE actions would not run.
    exec("PRAGMA foreign_keys = ON");
    exec("PRAGMA synchronous = NORMAL");
}

SqliteConnection::~SqliteConnection()
{
    // sqlite3_close refuses to close while statements are unfinalized, so the whole cache is
    // finalized first.
    for (auto& entry : statements_)
        sqlite3_finalize(entry.second);
    sqlite3_close(db_);
}

SqliteStatement SqliteConnection::prepare(const std::string& sql)
{
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                          &stmt, nullptr);
        if (rc != SQLITE_OK)
            throw SqliteError(rc, std::string(sqlite3_errmsg(db_)) + " in: " + sql);
        // The cache keeps ownership of the handle; the returned SqliteStatement only borrows it
        // until it goes out of scope.
        found = statements_.emplace(sql, stmt).first;
    }
    return SqliteStatement(db_, found->second);
}

void SqliteConnection::exec(const std::string& sql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        // sqlite3_exec's own message comes first; SQLite allocates it, so it must be released with
        // sqlite3_free even when it is about to be thrown.
        const std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw SqliteError(rc, message);
    }
}

std::int64_t SqliteConnection::lastInsertId() const
{
    return sqlite3_last_insert_rowid(db_);
}

}  // namespace qz::server
