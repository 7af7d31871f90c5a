#include "core/SessionRegistry.h"

#include <algorithm>
#include <iostream>

namespace qz::server {

SessionRegistry::SessionRegistry(Storage& storage, std::chrono::seconds ttl, Clock clock)
    : storage_(storage), ttl_(ttl.count()), writeInterval_(ttl.count() / 10), clock_(std::move(clock))
{
}

std::string SessionRegistry::keyOf(std::string_view user, std::string_view peer)
{
    std::string key(user);
    key += '\0';  // user names hold no NUL, so the pair is unambiguous
    key += peer;
    return key;
}

std::int64_t SessionRegistry::nowSeconds() const
{
    return std::chrono::duration_cast<std::chrono::seconds>(clock_().time_since_epoch()).count();
}

bool SessionRegistry::storedRecently(std::int64_t stored, std::int64_t now) const
{
    // A time ahead of the clock (the clock was set back) is written again rather than trusted.
    return stored <= now && now - stored < writeInterval_;
}

bool SessionRegistry::seenWithinLifetime(const Known& known, std::int64_t now) const
{
    return known.seen != 0 && now - known.seen <= ttl_;
}

// Drops the lapsed sign-ins from the database and the cache once per lifetime. Rows are kept
// writeInterval() longer than their stored time says, since that may lag a renewal seen here;
// a failure leaves them for the next time.
void SessionRegistry::purgeIfDueLocked(std::int64_t now)
{
    if (lastPurge_ > now - ttl_)
        return;
    lastPurge_ = now;
    std::erase_if(known_, [&](const auto& entry) {
        return !storedRecently(entry.second.stored, now) && !seenWithinLifetime(entry.second, now);
    });
    try {
        storage_.purgeSessions(now - ttl_ - writeInterval_);
    } catch (const std::exception& e) {
        std::cerr << "qzserver: purging lapsed sign-ins failed: " << e.what() << '\n';
    }
}

void SessionRegistry::signIn(std::string_view user, std::string_view peer)
{
    const std::int64_t now = nowSeconds();
    std::string key = keyOf(user, peer);
    std::lock_guard lock(mutex_);
    const auto found = known_.find(key);
    if (found != known_.end() && storedRecently(found->second.stored, now)) {
        found->second.seen = now;
        return;
    }
    if (storage_.openSession(user, peer, now))
        known_[std::move(key)] = Known{now, now};
    purgeIfDueLocked(now);
}

bool SessionRegistry::isLive(std::string_view user, std::string_view peer)
{
    const std::int64_t now = nowSeconds();
    std::string key = keyOf(user, peer);
    std::lock_guard lock(mutex_);
    const auto found = known_.find(key);
    if (found != known_.end() && storedRecently(found->second.stored, now))
        return true;
    const auto stored = storage_.sessionLastSeen(user, peer);
    if (!stored) {  // ended, here or through another server
        if (found != known_.end())
            known_.erase(found);
        return false;
    }
    Known& known = known_[std::move(key)];
    known.stored = *stored;
    const std::int64_t lastSeen = std::max(known.stored, known.seen);
    return now - lastSeen <= ttl_;
}

bool SessionRegistry::renew(std::string_view user, std::string_view peer)
{
    const std::int64_t now = nowSeconds();
    std::string key = keyOf(user, peer);
    std::lock_guard lock(mutex_);
    const auto found = known_.find(key);
    if (found != known_.end() && storedRecently(found->second.stored, now)) {
        found->second.seen = now;
        return true;
    }
    // A sign-in seen live here only needs to be still there; otherwise its stored time decides.
    const bool liveHere = found != known_.end() && seenWithinLifetime(found->second, now);
    if (!storage_.renewSession(user, peer, now, liveHere ? INT64_MIN : now - ttl_)) {
        if (found != known_.end())
            known_.erase(found);
        return false;
    }
    known_[std::move(key)] = Known{now, now};
    purgeIfDueLocked(now);
    return true;
}

void SessionRegistry::signOff(std::string_view user, std::string_view peer)
{
    std::lock_guard lock(mutex_);
    known_.erase(keyOf(user, peer));  // first: the cache must not vouch for it should the storage fail
    storage_.endSession(user, peer);
}

void SessionRegistry::signOffEverywhere(std::string_view user)
{
    std::lock_guard lock(mutex_);
    std::string prefix(user);
    prefix += '\0';
    std::erase_if(known_, [&](const auto& entry) { return entry.first.starts_with(prefix); });
    storage_.endSessionsOf(user);
}

}  // namespace qz::server
