#pragma once
// Who is signed in from where. A sign-in binds a user to the client address it came from and
// lives `ttl` after the last call from that address that proved the user's password, or the last
// heartbeat. Sign-ins are kept in the storage, so they outlive a restart of the server and are
// seen by every server on the same database.
//
// A heartbeat every few seconds must not cost a database write each: the registry remembers, per
// sign-in, the time it last stored (or read) and the time it last saw the sign-in proven or
// renewed, and leaves a stored time alone while it is younger than writeInterval(). The stored
// time thus lags the true one by less than that: a restart may shorten a sign-in's life by up to
// writeInterval(), while a running server counts the full lifetime. A sign-in whose stored time
// is that recent is taken as live without asking the database, so an end of the sign-in through
// another server is seen here within writeInterval().
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/ServiceConfig.h"
#include "storage/Storage.h"

namespace qz::server {

class SessionRegistry {
public:
    SessionRegistry(Storage& storage, std::chrono::seconds ttl, Clock clock);

    // A call proved the user's password from `peer`: starts the sign-in there or renews it.
    void signIn(std::string_view user, std::string_view peer);
    bool isLive(std::string_view user, std::string_view peer);
    // Renews a live sign-in (the heartbeat); false when there is none to renew.
    bool renew(std::string_view user, std::string_view peer);
    void signOff(std::string_view user, std::string_view peer);
    // Ends every sign-in of the user (after a password change).
    void signOffEverywhere(std::string_view user);

    std::chrono::seconds writeInterval() const { return std::chrono::seconds(writeInterval_); }

private:
    struct Known {
        std::int64_t stored = 0;  // the time in the database when last written or read here
        std::int64_t seen = 0;    // the last proof or renewal seen here; 0 when none
    };

    static std::string keyOf(std::string_view user, std::string_view peer);
    std::int64_t nowSeconds() const;
    // The stored time is young enough to be left alone, and to vouch for the sign-in.
    bool storedRecently(std::int64_t stored, std::int64_t now) const;
    bool seenWithinLifetime(const Known& known, std::int64_t now) const;
    void purgeIfDueLocked(std::int64_t now);

    Storage& storage_;
    std::int64_t ttl_;
    std::int64_t writeInterval_;
    Clock clock_;
    std::mutex mutex_;  // held across the storage calls, which a fresh cache spares mostly
    std::unordered_map<std::string, Known> known_;
    std::int64_t lastPurge_ = INT64_MIN;
};

}  // namespace qz::server
