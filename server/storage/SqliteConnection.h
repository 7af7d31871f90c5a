#pragma once
// One SQLite connection with foreign keys on, a busy timeout and a cache of prepared
// statements. Used by one thread at a time.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "storage/SqliteStatement.h"

namespace qz::server {

class SqliteConnection {
public:
    explicit SqliteConnection(const std::string& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // `sql` is kept prepared for the life of the connection.
    SqliteStatement prepare(const std::string& sql);
    // Runs SQL without parameters (schema changes, pragmas, transaction control).
    void exec(const std::string& sql);
    std::int64_t lastInsertId() const;

private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace qz::server
