#include "core/SessionRegistry.h"

namespace qz::server {

SessionRegistry::SessionRegistry(std::chrono::seconds ttl, Clock clock) : ttl_(ttl), clock_(std::move(clock)) {}

std::string SessionRegistry::keyOf(std::string_view user, std::string_view peer)
{
    std::string key(user);
    key += '\0';  // user names hold no NUL, so the pair is unambiguous
    key += peer;
    return key;
}

bool SessionRegistry::expired(std::chrono::system_clock::time_point lastSeen) const
{
    return clock_() - lastSeen > ttl_;
}

void SessionRegistry::dropExpiredLocked()
{
    std::erase_if(lastSeen_, [this](const auto& entry) { return expired(entry.second); });
    dropThreshold_ = std::max<std::size_t>(1024, lastSeen_.size() * 2);
}

void SessionRegistry::signIn(std::string_view user, std::string_view peer)
{
    std::lock_guard lock(mutex_);
    lastSeen_[keyOf(user, peer)] = clock_();
    if (lastSeen_.size() > dropThreshold_)
        dropExpiredLocked();
}

bool SessionRegistry::isLive(std::string_view user, std::string_view peer) const
{
    std::lock_guard lock(mutex_);
    const auto found = lastSeen_.find(keyOf(user, peer));
    return found != lastSeen_.end() && !expired(found->second);
}

bool SessionRegistry::renew(std::string_view user, std::string_view peer)
{
    std::lock_guard lock(mutex_);
    const auto found = lastSeen_.find(keyOf(user, peer));
    if (found == lastSeen_.end())
        return false;
    if (expired(found->second)) {
        lastSeen_.erase(found);
        return false;
    }
    found->second = clock_();
    return true;
}

void SessionRegistry::signOff(std::string_view user, std::string_view peer)
{
    std::lock_guard lock(mutex_);
    lastSeen_.erase(keyOf(user, peer));
}

void SessionRegistry::signOffEverywhere(std::string_view user)
{
    std::lock_guard lock(mutex_);
    std::string prefix(user);
    prefix += '\0';
    std::erase_if(lastSeen_, [&](const auto& entry) { return entry.first.starts_with(prefix); });
}

}  // namespace qz::server
