#pragma once
// Who is signed in from where. A sign-in is bound to the client address it came from and
// lives while heartbeats arrive: it expires `ttl` after the last sign-in or heartbeat.
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/ServiceConfig.h"

namespace qz::server {

class SessionRegistry {
public:
    SessionRegistry(std::chrono::seconds ttl, Clock clock);

    void signIn(std::string_view user, std::string_view peer);
    bool isLive(std::string_view user, std::string_view peer) const;
    // Renews a live sign-in; false when there is none to renew.
    bool renew(std::string_view user, std::string_view peer);
    void signOff(std::string_view user, std::string_view peer);
    // Ends every sign-in of the user (after a password change).
    void signOffEverywhere(std::string_view user);

private:
    static std::string keyOf(std::string_view user, std::string_view peer);
    bool expired(std::chrono::system_clock::time_point lastSeen) const;
    void dropExpiredLocked();

    std::chrono::seconds ttl_;
    Clock clock_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::chrono::system_clock::time_point> lastSeen_;
    std::size_t dropThreshold_ = 1024;
};

}  // namespace qz::server
