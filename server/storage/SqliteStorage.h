#pragma once
// Storage in one SQLite file: WAL journal so that readers run beside the one writer,
// foreign keys on, one transaction per write, parameterised statements only, and a
// schema_version table that drives the migrations when an older file is opened.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "storage/Storage.h"

namespace qz::server {

class SqliteConnection;

class SqliteStorage : public Storage {
public:
    static constexpr int kSchemaVersion = 3;

    struct Options {
        std::size_t chatRetention = 10000;  // messages kept; older ones are dropped on insert
        std::size_t viewRetention = 2000;   // view reports kept
        // Migrate only up to this version; lets tests make a file of an older release.
        int targetSchemaVersion = kSchemaVersion;
    };

    // Opens or creates the file and brings its schema up to date. Throws SqliteError when
    // the file cannot be opened or was written by a newer release.
    explicit SqliteStorage(std::string path);
    SqliteStorage(std::string path, Options options);
    ~SqliteStorage() override;

    int schemaVersion() override;

    std::optional<UserAccount> findUser(std::string_view name) override;
    bool createUser(const UserAccount& account) override;
    bool updatePasswordHash(std::string_view name, std::string_view passwordHash) override;

    PublishOutcome publishResource(std::string_view owner, const ResourceFields& fields, std::int64_t now,
                                   int points) override;
    WriteOutcome updateResource(std::int64_t idx, const ResourceFields& fields, std::int64_t now) override;
    bool deleteResource(std::int64_t idx) override;
    std::optional<StoredResource> findResource(std::int64_t idx) override;
    std::optional<StoredResource> findResourceByIdentity(std::string_view identity) override;
    std::vector<StoredResource> resourcesOf(std::string_view owner, std::size_t limit) override;
    void forEachResource(const std::function<void(const StoredResource&)>& visit) override;
    std::size_t importResources(std::string_view owner, const std::vector<ResourceFields>& entries,
                                std::int64_t now) override;
    std::size_t resourceCount() override;

    std::optional<std::int64_t> addChatMessage(std::string_view user, std::string_view text, std::int64_t now) override;
    std::vector<ChatMessage> chatMessagesAfter(std::int64_t afterId, std::size_t limit) override;

    WriteOutcome addKeyword(std::string_view user, std::string_view keyword, std::string_view folded,
                            std::int64_t now) override;
    std::vector<KeywordEntry> latestKeywords(std::size_t limit) override;
    bool deleteKeyword(std::string_view user, std::string_view folded) override;

    bool addView(const ViewEntry& view) override;
    std::vector<ViewEntry> latestViews(std::size_t limit) override;

    bool addReport(const ResourceReport& report) override;
    std::vector<ResourceReport> latestReports(std::size_t limit) override;

    bool openSession(std::string_view user, std::string_view peer, std::int64_t now) override;
    bool renewSession(std::string_view user, std::string_view peer, std::int64_t now, std::int64_t seenSince) override;
    std::optional<std::int64_t> sessionLastSeen(std::string_view user, std::string_view peer) override;
    bool endSession(std::string_view user, std::string_view peer) override;
    std::size_t endSessionsOf(std::string_view user) override;
    std::size_t purgeSessions(std::int64_t seenBefore) override;

private:
    class ReaderLease;

    void migrate();
    std::unique_ptr<SqliteConnection> takeReader();
    void returnReader(std::unique_ptr<SqliteConnection> connection);

    template <typename Work>
    auto read(Work&& work);
    template <typename Work>
    auto write(Work&& work);

    std::string path_;
    Options options_;
    std::mutex writeMutex_;
    std::unique_ptr<SqliteConnection> writer_;
    std::mutex readersMutex_;
    std::vector<std::unique_ptr<SqliteConnection>> idleReaders_;
};

}  // namespace qz::server
