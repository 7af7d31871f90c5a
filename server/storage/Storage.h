#pragma once
// Where the service keeps accounts, the catalogue and the community data. Implementations
// must be safe to call from many server threads at once; every write is one transaction.
// Times are seconds since the Unix epoch.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz::server {

struct UserAccount {
    std::int64_t id = 0;
    std::string name;
    std::string passwordHash;  // Argon2id string (crypto_pwhash_str)
    std::string safecodeHash;  // Argon2id string
    std::string referrer;
    std::int64_t points = 0;
    std::int64_t createdAt = 0;
};

// The six values of a catalogue entry besides its number; for web videos sizeOrTime holds the
// duration, hashOrId the site's video id and name the video's name.
struct ResourceFields {
    std::string kind;
    std::string sizeOrTime;
    std::string hashOrId;
    std::string actors;
    std::string title;
    std::string name;
};

struct StoredResource {
    std::int64_t idx = 0;
    ResourceFields fields;
    std::string owner;
    std::int64_t publishedAt = 0;
    std::int64_t updatedAt = 0;
};

struct ChatMessage {
    std::int64_t id = 0;
    std::string user;
    std::string text;
    std::int64_t sentAt = 0;
};

struct KeywordEntry {
    std::int64_t id = 0;
    std::string keyword;
    std::string user;
    std::int64_t createdAt = 0;
};

struct ViewEntry {
    std::int64_t id = 0;
    std::string user;
    std::string name;
    std::string playUrl;
    std::string label;
    std::string actors;
    std::int64_t viewedAt = 0;
};

struct ResourceReport {
    std::int64_t id = 0;
    std::string user;
    std::string peer;
    std::string text;
    std::int64_t reportedAt = 0;
};

enum class WriteOutcome { Done, Duplicate, NotFound };

struct PublishOutcome {
    WriteOutcome outcome = WriteOutcome::NotFound;
    std::int64_t idx = 0;
};

// Two entries are the same resource when this key is equal: the kind plus the file hash
// (any letter case) or the site's video id.
std::string resourceIdentity(std::string_view kind, std::string_view hashOrId);

class Storage {
public:
    virtual ~Storage() = default;

    virtual int schemaVersion() = 0;

    // Accounts. createUser answers false when the name is taken.
    virtual std::optional<UserAccount> findUser(std::string_view name) = 0;
    virtual bool createUser(const UserAccount& account) = 0;
    virtual bool updatePasswordHash(std::string_view name, std::string_view passwordHash) = 0;

    // Catalogue. publishResource adds `points` to the owner in the same transaction;
    // NotFound means the owner does not exist.
    virtual PublishOutcome publishResource(std::string_view owner, const ResourceFields& fields, std::int64_t now,
                                           int points) = 0;
    virtual WriteOutcome updateResource(std::int64_t idx, const ResourceFields& fields, std::int64_t now) = 0;
    virtual bool deleteResource(std::int64_t idx) = 0;
    virtual std::optional<StoredResource> findResource(std::int64_t idx) = 0;
    virtual std::optional<StoredResource> findResourceByIdentity(std::string_view identity) = 0;
    // Newest first, at most `limit`.
    virtual std::vector<StoredResource> resourcesOf(std::string_view owner, std::size_t limit) = 0;
    // Every resource in ascending number order.
    virtual void forEachResource(const std::function<void(const StoredResource&)>& visit) = 0;
    // Bulk load for seeding: one transaction, entries already present are skipped; answers
    // how many were added.
    virtual std::size_t importResources(std::string_view owner, const std::vector<ResourceFields>& entries,
                                        std::int64_t now) = 0;
    virtual std::size_t resourceCount() = 0;

    // Chat board. chatMessagesAfter: the newest `limit` messages numbered above afterId, oldest first.
    virtual std::optional<std::int64_t> addChatMessage(std::string_view user, std::string_view text,
                                                       std::int64_t now) = 0;
    virtual std::vector<ChatMessage> chatMessagesAfter(std::int64_t afterId, std::size_t limit) = 0;

    // Recommended keywords; `folded` is the key that makes two keywords the same.
    virtual WriteOutcome addKeyword(std::string_view user, std::string_view keyword, std::string_view folded,
                                    std::int64_t now) = 0;
    // The newest `limit` keywords, oldest first.
    virtual std::vector<KeywordEntry> latestKeywords(std::size_t limit) = 0;
    virtual bool deleteKeyword(std::string_view user, std::string_view folded) = 0;

    // What users watch; latestViews answers newest first.
    virtual bool addView(const ViewEntry& view) = 0;
    virtual std::vector<ViewEntry> latestViews(std::size_t limit) = 0;

    // Reports of broken resources, for the operators; newest first.
    virtual bool addReport(const ResourceReport& report) = 0;
    virtual std::vector<ResourceReport> latestReports(std::size_t limit) = 0;

    // Sign-ins: a user bound to a client address, with the time the sign-in was last proven or
    // renewed. openSession starts one or moves its time (false when the user does not exist);
    // renewSession moves the time only of a sign-in last seen at `seenSince` or later, so that
    // a renewal never brings back one that ended or lapsed meanwhile.
    virtual bool openSession(std::string_view user, std::string_view peer, std::int64_t now) = 0;
    virtual bool renewSession(std::string_view user, std::string_view peer, std::int64_t now,
                              std::int64_t seenSince) = 0;
    virtual std::optional<std::int64_t> sessionLastSeen(std::string_view user, std::string_view peer) = 0;
    virtual bool endSession(std::string_view user, std::string_view peer) = 0;
    // Ends every sign-in of the user; answers how many there were.
    virtual std::size_t endSessionsOf(std::string_view user) = 0;
    // Drops the sign-ins last seen before `seenBefore`; answers how many.
    virtual std::size_t purgeSessions(std::int64_t seenBefore) = 0;
};

}  // namespace qz::server
