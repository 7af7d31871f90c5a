/*
 * Stores accounts, the resource catalogue, chat, keywords, views, reports and sessions in one
 * SQLite file in WAL mode. Every change goes through write, which serializes callers on a single
 * writer connection under writeMutex_ and wraps the work in a transaction that either commits or
 * rolls back. Reads go through read, which leases a separate connection from a pool so that
 * readers run beside the writer. The constructor opens the writer and migrates the schema before
 * anything else, and callers pass user names, which are resolved to ids inside each query.
 */
#include "storage/SqliteStorage.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <sqlite3.h>

#include "storage/SqliteConnection.h"

namespace qz::server {
namespace {

// Each entry brings the schema from version (index) to version (index + 1).
const std::array<const char*, SqliteStorage::kSchemaVersion> kMigrations{
    // 1: accounts, catalogue, chat
    R"(
    CREATE TABLE users(
        id INTEGER PRIMARY KEY,
        name TEXT NOT NULL UNIQUE,
        pass_hash TEXT NOT NULL,
        safe_hash TEXT NOT NULL,
        referrer TEXT NOT NULL DEFAULT '',
        points INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL);
    CREATE TABLE resources(
        idx INTEGER PRIMARY KEY AUTOINCREMENT,
        kind TEXT NOT NULL,
        size_or_time TEXT NOT NULL,
        hash_or_id TEXT NOT NULL,
        actors TEXT NOT NULL,
        title TEXT NOT NULL,
        name TEXT NOT NULL,
        owner_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        identity TEXT NOT NULL UNIQUE,
        published_at INTEGER NOT NULL,
        updated_at INTEGER NOT NULL);
    CREATE INDEX resources_by_owner ON resources(owner_id, idx);
    CREATE TABLE chat_messages(
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        text TEXT NOT NULL,
        sent_at INTEGER NOT NULL);
    )",
    // 2: keyword recommendations, view reports, resource reports
    R"(
    CREATE TABLE keywords(
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        keyword TEXT NOT NULL,
        folded TEXT NOT NULL UNIQUE,
        user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        created_at INTEGER NOT NULL);
    CREATE TABLE views(
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        name TEXT NOT NULL,
        play_url TEXT NOT NULL,
        label TEXT NOT NULL,
        actors TEXT NOT NULL,
        viewed_at INTEGER NOT NULL);
    CREATE TABLE reports(
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER REFERENCES users(id) ON DELETE SET NULL,
        peer TEXT NOT NULL,
        text TEXT NOT NULL,
        reported_at INTEGER NOT NULL);
    )",
    // 3: sign-ins, so that they outlive a restart of the server
    R"(
    CREATE TABLE sessions(
        user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        peer TEXT NOT NULL,
        last_seen INTEGER NOT NULL,
        PRIMARY KEY(user_id, peer)) WITHOUT ROWID;
    CREATE INDEX sessions_by_last_seen ON sessions(last_seen);
    )",
};

// This select list is shared by every StoredResource query; column 7 is the owner's name taken
// through the join, and resourceFrom reads the columns by position, so their order must match it.
const char* const kResourceColumns =
    "r.idx, r.kind, r.size_or_time, r.hash_or_id, r.actors, r.title, r.name, u.name, r.published_at, "
    "r.updated_at FROM resources r JOIN users u ON u.id = r.owner_id";

StoredResource resourceFrom(const SqliteStatement& row)
{
    StoredResource r;
    r.idx = row.integer(0);
    r.fields.kind = row.text(1);
    r.fields.sizeOrTime = row.text(2);
    r.fields.hashOrId = row.text(3);
    r.fields.actors = row.text(4);
    r.fields.title = row.text(5);
    r.fields.name = row.text(6);
    r.owner = row.text(7);
    r.publishedAt = row.integer(8);
    r.updatedAt = row.integer(9);
    return r;
}

// Gives nullopt for an unknown name; callers run it inside the same write transaction as the
// change that needs the id, so the lookup and the change see the same state.
std::optional<std::int64_t> userId(SqliteConnection& db, std::string_view name)
{
    auto q = db.prepare("SELECT id FROM users WHERE name = ?1");
    q.bind(1, name);
    if (!q.step())
        return std::nullopt;
    return q.integer(0);
}

auto sqlLimit(std::size_t limit)
{
    // Clamps to INT64_MAX so a huge size_t such as SIZE_MAX on a 64-bit build cannot wrap to a
    // negative LIMIT.
    return static_cast<std::int64_t>(std::min<std::size_t>(limit, INT64_MAX));
}

// Commits when finished, rolls back when left by an exception.
class WriteTransaction {
public:
    // BEGIN IMMEDIATE takes the write lock at once, so a competing writer waits out the busy
    // timeout here and does not fail midway through its work.
    explicit WriteTransaction(SqliteConnection& db) : db_(db) { db_.exec("BEGIN IMMEDIATE"); }
    ~WriteTransaction()
    {
        // This point is reached without a commit only when the work threw or COMMIT failed; a
        // ROLLBACK error is swallowed because a destructor running during unwinding must not
        // throw.
        if (!done_) {
            try {
                db_.exec("ROLLBACK");
            } catch (const SqliteError&) {
            }
        }
    }
    void commit()
    {
        db_.exec("COMMIT");
        // done_ is set only after COMMIT succeeds, so a failed COMMIT is still rolled back by the
        // destructor.
        done_ = true;
    }

private:
    SqliteConnection& db_;
    bool done_ = false;
};

}  // namespace

// A reader connection borrowed from the pool for one read.
class SqliteStorage::ReaderLease {
public:
    // Takes an idle connection or opens a new one; the destructor hands it back even when the work
    // throws.
    explicit ReaderLease(SqliteStorage& owner) : owner_(owner), connection_(owner.takeReader()) {}
    ~ReaderLease() { owner_.returnReader(std::move(connection_)); }
    SqliteConnection& operator*() { return *connection_; }

private:
    SqliteStorage& owner_;
    std::unique_ptr<SqliteConnection> connection_;
};

SqliteStorage::SqliteStorage(std::string path) : SqliteStorage(std::move(path), Options{}) {}

SqliteStorage::SqliteStorage(std::string path, Options options) : path_(std::move(path)), options_(options)
{
    // The WAL journal mode is stored in the database file, so setting it on the writer also covers
    // reader connections opened later.
    writer_ = std::make_unique<SqliteConnection>(path_);
    writer_->exec("PRAGMA journal_mode = WAL");
    migrate();
}

SqliteStorage::~SqliteStorage() = default;

void SqliteStorage::migrate()
{
    writer_->exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
    int version = schemaVersion();
    // A stored version above kSchemaVersion stops construction with an error instead of running
    // against an unknown schema.
    if (version > kSchemaVersion)
        throw SqliteError(SQLITE_ERROR, "database " + path_ + " has schema version " + std::to_string(version)
                                            + ", newer than this server's " + std::to_string(kSchemaVersion));
    // targetSchemaVersion can stop migration early and is capped at kSchemaVersion. Example:
    // stored version 1 with target 3 runs kMigrations[1] and then kMigrations[2], recording 2 and
    // then 3.
    const int target = std::min(options_.targetSchemaVersion, kSchemaVersion);
    for (; version < target; ++version) {
        // Each step's schema changes and its version row commit together, so a failure leaves the
        // database at the last completed version.
        WriteTransaction tx(*writer_);
        writer_->exec(kMigrations[static_cast<std::size_t>(version)]);
        writer_->exec("DELETE FROM schema_version");
        auto set = writer_->prepare("INSERT INTO schema_version(version) VALUES (?1)");
        set.bind(1, std::int64_t{version + 1}).run();
        tx.commit();
    }
}

// The lock is released before a new connection is opened, so a slow open does not block other
// threads taking or returning readers.
std::unique_ptr<SqliteConnection> SqliteStorage::takeReader()
{
    {
        std::lock_guard lock(readersMutex_);
        if (!idleReaders_.empty()) {
            auto connection = std::move(idleReaders_.back());
            idleReaders_.pop_back();
            return connection;
        }
    }
    // A new connection opens only when every pooled one is in use, so the pool grows to the peak
    // number of reads running at once.
    return std::make_unique<SqliteConnection>(path_);
}

void SqliteStorage::returnReader(std::unique_ptr<SqliteConnection> connection)
{
    std::lock_guard lock(readersMutex_);
    idleReaders_.push_back(std::move(connection));
}

template <typename Work>
auto SqliteStorage::read(Work&& work)
{
    ReaderLease lease(*this);
    return work(*lease);
}

template <typename Work>
auto SqliteStorage::write(Work&& work)
{
    // The lock is declared before tx, so tx is destroyed first, and a rollback after work that
    // throws still runs while writeMutex_ is held.
    std::lock_guard lock(writeMutex_);
    WriteTransaction tx(*writer_);
    auto result = work(*writer_);
    tx.commit();
    return result;
}

int SqliteStorage::schemaVersion()
{
    std::lock_guard lock(writeMutex_);
    auto q = writer_->prepare("SELECT version FROM schema_version");
    // No row, as on a fresh database where migrate has just created the table, means version 0.
    return q.step() ? static_cast<int>(q.integer(0)) : 0;
}

// --- accounts ---

std::optional<UserAccount> SqliteStorage::findUser(std::string_view name)
{
    return read([&](SqliteConnection& db) -> std::optional<UserAccount> {
        // An unknown name gives nullopt; the columns are read below by their position in this
        // SELECT.
        auto q = db.prepare(
            "SELECT id, name, pass_hash, safe_hash, referrer, points, created_at FROM users WHERE name = ?1");
        q.bind(1, name);
        if (!q.step())
            return std::nullopt;
        UserAccount a;
        a.id = q.integer(0);
        a.name = q.text(1);
        a.passwordHash = q.text(2);
        a.safecodeHash = q.text(3);
        a.referrer = q.text(4);
        a.points = q.integer(5);
        a.createdAt = q.integer(6);
        return a;
    });
}

bool SqliteStorage::createUser(const UserAccount& account)
{
    return write([&](SqliteConnection& db) {
        // ON CONFLICT(name) DO NOTHING turns a taken name into zero changed rows, so the call
        // answers false instead of throwing.
        auto q = db.prepare("INSERT INTO users(name, pass_hash, safe_hash, referrer, points, created_at) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT(name) DO NOTHING");
        q.bind(1, account.name).bind(2, account.passwordHash).bind(3, account.safecodeHash);
        q.bind(4, account.referrer).bind(5, account.points).bind(6, account.createdAt);
        return q.run() == 1;
    });
}

bool SqliteStorage::updatePasswordHash(std::string_view name, std::string_view passwordHash)
{
    return write([&](SqliteConnection& db) {
        auto q = db.prepare("UPDATE users SET pass_hash = ?2 WHERE name = ?1");
        q.bind(1, name).bind(2, passwordHash);
        // Answers false when no user has that name.
        return q.run() == 1;
    });
}

// --- catalogue ---

PublishOutcome SqliteStorage::publishResource(std::string_view owner, const ResourceFields& f, std::int64_t now,
                                              int points)
{
    return write([&](SqliteConnection& db) -> PublishOutcome {
        const auto ownerId = userId(db, owner);
        // An unknown owner gives NotFound with index 0, and nothing is written.
        if (!ownerId)
            return {WriteOutcome::NotFound, 0};
        auto insert = db.prepare(
            "INSERT INTO resources(kind, size_or_time, hash_or_id, actors, title, name, owner_id, identity, "
            "published_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9) "
            "ON CONFLICT(identity) DO NOTHING");
        insert.bind(1, f.kind).bind(2, f.sizeOrTime).bind(3, f.hashOrId).bind(4, f.actors).bind(5, f.title);
        // ?9 fills both published_at and updated_at; identity is the unique column that decides
        // whether this counts as a duplicate.
        insert.bind(6, f.name).bind(7, *ownerId).bind(8, resourceIdentity(f.kind, f.hashOrId)).bind(9, now);
        // An existing identity leaves zero changed rows, so the result is Duplicate and the owner
        // gets no points.
        if (insert.run() != 1)
            return {WriteOutcome::Duplicate, 0};
        const std::int64_t idx = db.lastInsertId();
        // The points credit shares the insert's transaction, so either both happen or neither
        // does.
        auto credit = db.prepare("UPDATE users SET points = points + ?2 WHERE id = ?1");
        credit.bind(1, *ownerId).bind(2, std::int64_t{points}).run();
        return {WriteOutcome::Done, idx};
    });
}

WriteOutcome SqliteStorage::updateResource(std::int64_t idx, const ResourceFields& f, std::int64_t now)
{
    return write([&](SqliteConnection& db) {
        const std::string identity = resourceIdentity(f.kind, f.hashOrId);
        // The clash check leaves out the row itself, so a row that keeps its own identity is not a
        // clash; another row already holding the new identity gives Duplicate before anything is
        // written.
        auto clash = db.prepare("SELECT idx FROM resources WHERE identity = ?1 AND idx <> ?2");
        clash.bind(1, identity).bind(2, idx);
        if (clash.step())
            return WriteOutcome::Duplicate;
        auto update = db.prepare(
            "UPDATE resources SET kind = ?2, size_or_time = ?3, hash_or_id = ?4, actors = ?5, title = ?6, "
            "name = ?7, identity = ?8, updated_at = ?9 WHERE idx = ?1");
        update.bind(1, idx).bind(2, f.kind).bind(3, f.sizeOrTime).bind(4, f.hashOrId).bind(5, f.actors);
        update.bind(6, f.title).bind(7, f.name).bind(8, identity).bind(9, now);
        // No row with that idx gives NotFound; published_at is never changed by an update.
        return update.run() == 1 ? WriteOutcome::Done : WriteOutcome::NotFound;
    });
}

bool SqliteStorage::deleteResource(std::int64_t idx)
{
    return write([&](SqliteConnection& db) {
        auto q = db.prepare("DELETE FROM resources WHERE idx = ?1");
        q.bind(1, idx);
        return q.run() == 1;
    });
}

std::optional<StoredResource> SqliteStorage::findResource(std::int64_t idx)
{
    return read([&](SqliteConnection& db) -> std::optional<StoredResource> {
        // Answers nullopt when no row has that idx.
        auto q = db.prepare(std::string("SELECT ") + kResourceColumns + " WHERE r.idx = ?1");
        q.bind(1, idx);
        if (!q.step())
            return std::nullopt;
        return resourceFrom(q);
    });
}

std::optional<StoredResource> SqliteStorage::findResourceByIdentity(std::string_view identity)
{
    return read([&](SqliteConnection& db) -> std::optional<StoredResource> {
        // identity is a unique column, so at most one row can match.
        auto q = db.prepare(std::string("SELECT ") + kResourceColumns + " WHERE r.identity = ?1");
        q.bind(1, identity);
        if (!q.step())
            return std::nullopt;
        return resourceFrom(q);
    });
}

std::vector<StoredResource> SqliteStorage::resourcesOf(std::string_view owner, std::size_t limit)
{
    return read([&](SqliteConnection& db) {
        std::vector<StoredResource> out;
        auto q = db.prepare(std::string("SELECT ") + kResourceColumns
                            + " WHERE u.name = ?1 ORDER BY r.idx DESC LIMIT ?2");
        // Gives at most limit rows, newest idx first; an unknown owner name gives an empty list.
        q.bind(1, owner).bind(2, sqlLimit(limit));
        while (q.step())
            out.push_back(resourceFrom(q));
        return out;
    });
}

void SqliteStorage::forEachResource(const std::function<void(const StoredResource&)>& visit)
{
    read([&](SqliteConnection& db) {
        db.exec("BEGIN");  // one consistent snapshot for the whole walk
        try {
            auto q = db.prepare(std::string("SELECT ") + kResourceColumns + " ORDER BY r.idx");
            while (q.step())
                visit(resourceFrom(q));
        } catch (...) {
            // The statement was already reset when the try block was left, so an exception from
            // visit ends the read transaction before it propagates.
            db.exec("ROLLBACK");
            throw;
        }
        db.exec("COMMIT");
        return 0;
    });
}

// All entries go in one transaction; an entry whose identity is already stored, or repeats an
// earlier entry, is skipped and not counted, so 5 entries with 2 already stored give 3. Unlike
// publishResource, no points are credited.
std::size_t SqliteStorage::importResources(std::string_view owner, const std::vector<ResourceFields>& entries,
                                           std::int64_t now)
{
    return write([&](SqliteConnection& db) -> std::size_t {
        const auto ownerId = userId(db, owner);
        if (!ownerId)
            return 0;
        std::size_t added = 0;
        for (const auto& f : entries) {
            // Preparing inside the loop returns the same cached handle each time, which was reset
            // when the previous iteration's insert was destroyed.
            auto insert = db.prepare(
                "INSERT INTO resources(kind, size_or_time, hash_or_id, actors, title, name, owner_id, identity, "
                "published_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?9) "
                "ON CONFLICT(identity) DO NOTHING");
            insert.bind(1, f.kind).bind(2, f.sizeOrTime).bind(3, f.hashOrId).bind(4, f.actors).bind(5, f.title);
            insert.bind(6, f.name).bind(7, *ownerId).bind(8, resourceIdentity(f.kind, f.hashOrId)).bind(9, now);
            added += static_cast<std::size_t>(insert.run());
        }
        return added;
    });
}

std::size_t SqliteStorage::resourceCount()
{
    return read([&](SqliteConnection& db) {
        auto q = db.prepare("SELECT count(*) FROM resources");
        // count(*) always yields exactly one row, so the result of step is not checked.
        q.step();
        return static_cast<std::size_t>(q.integer(0));
    });
}

// --- chat ---

std::optional<std::int64_t> SqliteStorage::addChatMessage(std::string_view user, std::string_view text,
                                                          std::int64_t now)
{
    return write([&](SqliteConnection& db) -> std::optional<std::int64_t> {
        const auto uid = userId(db, user);
        if (!uid)
            return std::nullopt;
        auto insert = db.prepare("INSERT INTO chat_messages(user_id, text, sent_at) VALUES (?1, ?2, ?3)");
        insert.bind(1, *uid).bind(2, text).bind(3, now).run();
        const std::int64_t id = db.lastInsertId();
        // Keeps only the newest chatRetention ids: with a retention of 100, new id 250 deletes ids
        // up to 150, and ids 151 to 250 remain.
        auto prune = db.prepare("DELETE FROM chat_messages WHERE id <= ?1");
        prune.bind(1, id - static_cast<std::int64_t>(options_.chatRetention)).run();
        return id;
    });
}

std::vector<ChatMessage> SqliteStorage::chatMessagesAfter(std::int64_t afterId, std::size_t limit)
{
    return read([&](SqliteConnection& db) {
        std::vector<ChatMessage> out;
        auto q = db.prepare(
            "SELECT id, name, text, sent_at FROM (SELECT m.id, u.name, m.text, m.sent_at FROM chat_messages m "
            "JOIN users u ON u.id = m.user_id WHERE m.id > ?1 ORDER BY m.id DESC LIMIT ?2) ORDER BY id");
        q.bind(1, afterId).bind(2, sqlLimit(limit));
        while (q.step())
            out.push_back({q.integer(0), q.text(1), q.text(2), q.integer(3)});
        return out;
    });
}

// --- keywords ---

WriteOutcome SqliteStorage::addKeyword(std::string_view user, std::string_view keyword, std::string_view folded,
                                       std::int64_t now)
{
    return write([&](SqliteConnection& db) {
        const auto uid = userId(db, user);
        if (!uid)
            return WriteOutcome::NotFound;
        // Uniqueness is on folded, not on keyword, so two spellings with the same folded form give
        // Duplicate.
        auto insert = db.prepare("INSERT INTO keywords(keyword, folded, user_id, created_at) VALUES (?1, ?2, ?3, ?4) "
                                 "ON CONFLICT(folded) DO NOTHING");
        insert.bind(1, keyword).bind(2, folded).bind(3, *uid).bind(4, now);
        return insert.run() == 1 ? WriteOutcome::Done : WriteOutcome::Duplicate;
    });
}

std::vector<KeywordEntry> SqliteStorage::latestKeywords(std::size_t limit)
{
    return read([&](SqliteConnection& db) {
        std::vector<KeywordEntry> out;
        auto q = db.prepare(
            "SELECT id, keyword, name, created_at FROM (SELECT k.id, k.keyword, u.name, k.created_at "
            "FROM keywords k JOIN users u ON u.id = k.user_id ORDER BY k.id DESC LIMIT ?1) ORDER BY id");
        q.bind(1, sqlLimit(limit));
        while (q.step())
            out.push_back({q.integer(0), q.text(1), q.text(2), q.integer(3)});
        return out;
    });
}

bool SqliteStorage::deleteKeyword(std::string_view user, std::string_view folded)
{
    return write([&](SqliteConnection& db) {
        auto q = db.prepare(
            "DELETE FROM keywords WHERE folded = ?2 AND user_id = (SELECT id FROM users WHERE name = ?1)");
        q.bind(1, user).bind(2, folded);
        return q.run() == 1;
    });
}

// --- views ---

bool SqliteStorage::addView(const ViewEntry& v)
{
    return write([&](SqliteConnection& db) {
        const auto uid = userId(db, v.user);
        // An unknown user answers false before anything is written.
        if (!uid)
            return false;
        auto insert = db.prepare(
            "INSERT INTO views(user_id, name, play_url, label, actors, viewed_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        insert.bind(1, *uid).bind(2, v.name).bind(3, v.playUrl).bind(4, v.label).bind(5, v.actors);
        insert.bind(6, v.viewedAt).run();
        auto prune = db.prepare("DELETE FROM views WHERE id <= ?1");
        // Uses the same pruning as chat, keeping only the newest viewRetention ids.
        prune.bind(1, db.lastInsertId() - static_cast<std::int64_t>(options_.viewRetention)).run();
        return true;
    });
}

std::vector<ViewEntry> SqliteStorage::latestViews(std::size_t limit)
{
    return read([&](SqliteConnection& db) {
        std::vector<ViewEntry> out;
        // Unlike chat and keywords, these rows stay newest first.
        auto q = db.prepare("SELECT v.id, u.name, v.name, v.play_url, v.label, v.actors, v.viewed_at FROM views v "
                            "JOIN users u ON u.id = v.user_id ORDER BY v.id DESC LIMIT ?1");
        q.bind(1, sqlLimit(limit));
        while (q.step())
            out.push_back({q.integer(0), q.text(1), q.text(2), q.text(3), q.text(4), q.text(5), q.integer(6)});
        return out;
    });
}

// --- reports ---

bool SqliteStorage::addReport(const ResourceReport& r)
{
    return write([&](SqliteConnection& db) {
        const auto uid = userId(db, r.user);
        if (!uid)
            return false;
        // An unknown user answers false with nothing stored.
        auto insert = db.prepare("INSERT INTO reports(user_id, peer, text, reported_at) VALUES (?1, ?2, ?3, ?4)");
        insert.bind(1, *uid).bind(2, r.peer).bind(3, r.text).bind(4, r.reportedAt).run();
        return true;
    });
}

std::vector<ResourceReport> SqliteStorage::latestReports(std::size_t limit)
{
    return read([&](SqliteConnection& db) {
        std::vector<ResourceReport> out;
        // A report outlives its user because user_id becomes NULL when that user is deleted, so
        // the LEFT JOIN keeps the row and coalesce gives an empty name.
        auto q = db.prepare("SELECT r.id, coalesce(u.name, ''), r.peer, r.text, r.reported_at FROM reports r "
                            "LEFT JOIN users u ON u.id = r.user_id ORDER BY r.id DESC LIMIT ?1");
        q.bind(1, sqlLimit(limit));
        while (q.step())
            out.push_back({q.integer(0), q.text(1), q.text(2), q.text(3), q.integer(4)});
        return out;
    });
}

// --- sessions ---

bool SqliteStorage::openSession(std::string_view user, std::string_view peer, std::int64_t now)
{
    return write([&](SqliteConnection& db) {
        auto q = db.prepare(
            "INSERT INTO sessions(user_id, peer, last_seen) SELECT id, ?2, ?3 FROM users WHERE name = ?1 "
            "ON CONFLICT(user_id, peer) DO UPDATE SET last_seen = excluded.last_seen");
        q.bind(1, user).bind(2, peer).bind(3, now);
        return q.run() == 1;
    });
}

bool SqliteStorage::renewSession(std::string_view user, std::string_view peer, std::int64_t now, std::int64_t seenSince)
{
    return write([&](SqliteConnection& db) {
        // A session last seen before seenSince is not extended: last_seen 100 with seenSince 150
        // changes no row and answers false.
        auto q = db.prepare("UPDATE sessions SET last_seen = ?3 WHERE peer = ?2 AND last_seen >= ?4 "
                            "AND user_id = (SELECT id FROM users WHERE name = ?1)");
        q.bind(1, user).bind(2, peer).bind(3, now).bind(4, seenSince);
        return q.run() == 1;
    });
}

std::optional<std::int64_t> SqliteStorage::sessionLastSeen(std::string_view user, std::string_view peer)
{
    return read([&](SqliteConnection& db) -> std::optional<std::int64_t> {
        auto q = db.prepare(
            "SELECT s.last_seen FROM sessions s JOIN users u ON u.id = s.user_id WHERE u.name = ?1 AND s.peer = ?2");
        q.bind(1, user).bind(2, peer);
        // Answers nullopt when that user and peer have no session, including when the name is
        // unknown.
        if (!q.step())
            return std::nullopt;
        return q.integer(0);
    });
}

bool SqliteStorage::endSession(std::string_view user, std::string_view peer)
{
    return write([&](SqliteConnection& db) {
        auto q = db.prepare(
            "DELETE FROM sessions WHERE peer = ?2 AND user_id = (SELECT id FROM users WHERE name = ?1)");
        q.bind(1, user).bind(2, peer);
        // Answers true only when that one session existed.
        return q.run() == 1;
    });
}

std::size_t SqliteStorage::endSessionsOf(std::string_view user)
{
    return write([&](SqliteConnection& db) {
        auto q = db.prepare("DELETE FROM sessions WHERE user_id = (SELECT id FROM users WHERE name = ?1)");
        q.bind(1, user);
        // Counts the user's sessions removed; an unknown name gives 0.
        return static_cast<std::size_t>(q.run());
    });
}

std::size_t SqliteStorage::purgeSessions(std::int64_t seenBefore)
{
    return write([&](SqliteConnection& db) {
        // Removes only sessions seen strictly before seenBefore; the sessions_by_last_seen index
        // serves this range.
        auto q = db.prepare("DELETE FROM sessions WHERE last_seen < ?1");
        q.bind(1, seenBefore);
        return static_cast<std::size_t>(q.run());
    });
}

}  // namespace qz::server
