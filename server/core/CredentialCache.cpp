/*
 * Caches the verdicts of full password checks in memory. Each user maps to a keyed BLAKE2b digest
 * of the last accepted password and of the last refused one, computed over a length-prefixed user
 * name followed by the password. Lookup hashes outside the lock and compares with sodium_memcmp
 * under a shared lock. Callers fetch epoch() before a full check and pass it to rememberAccepted
 * or rememberRefused; forget bumps the epoch, so any verdict from a check that began before a
 * password change is dropped.
 */
#include "core/CredentialCache.h"

#include <stdexcept>

namespace qz::server {

CredentialCache::CredentialCache()
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
    // A fresh random key for each instance means the digests cannot be compared with those of any
    // other process or instance.
    randombytes_buf(key_.data(), key_.size());
}

CredentialCache::Digest CredentialCache::digestOf(std::string_view user, std::string_view password) const
{
    Digest digest{};
    crypto_generichash_state state;
    crypto_generichash_init(&state, key_.data(), key_.size(), digest.size());
    const std::uint64_t userBytes = user.size();  // length prefix keeps (user, password) pairs apart
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(&userBytes), sizeof userBytes);
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(user.data()), user.size());
    crypto_generichash_update(&state, reinterpret_cast<const unsigned char*>(password.data()), password.size());
    crypto_generichash_final(&state, digest.data(), digest.size());
    return digest;
}

CredentialCache::Verdict CredentialCache::lookup(std::string_view user, std::string_view password) const
{
    // The digest is computed before the lock is taken, so lookups hold the lock only for the map
    // probes.
    const Digest digest = digestOf(user, password);
    const std::string name(user);
    std::shared_lock lock(mutex_);
    // Accepted is checked first. A digest only matches the exact password it was made from, so a
    // stale refused entry for a different password cannot override a correct one.
    if (const auto found = accepted_.find(name);
        found != accepted_.end() && sodium_memcmp(found->second.data(), digest.data(), digest.size()) == 0)
        return Verdict::Accepted;
    if (const auto found = refused_.find(name);
        found != refused_.end() && sodium_memcmp(found->second.data(), digest.data(), digest.size()) == 0)
        return Verdict::Refused;
    return Verdict::Unknown;
}

std::uint64_t CredentialCache::epoch() const
{
    std::shared_lock lock(mutex_);
    return epoch_;
}

void CredentialCache::rememberAccepted(std::string_view user, std::string_view password, std::uint64_t epochAtCheck)
{
    const Digest digest = digestOf(user, password);
    std::lock_guard lock(mutex_);
    // A forget call made since the caller read the epoch means the checked hash may be outdated,
    // so the verdict is discarded.
    if (epochAtCheck != epoch_)
        return;
    accepted_[std::string(user)] = digest;
    // Accepting clears any refused entry for the user; refusing does not clear the accepted one,
    // which still matches only its own password.
    refused_.erase(std::string(user));
}

void CredentialCache::rememberRefused(std::string_view user, std::string_view password, std::uint64_t epochAtCheck)
{
    const Digest digest = digestOf(user, password);
    std::lock_guard lock(mutex_);
    if (epochAtCheck != epoch_)
        return;
    // The refused map is emptied all at once when it reaches kMaxRefused, which bounds memory
    // however many different names fail.
    if (refused_.size() >= kMaxRefused)
        refused_.clear();
    refused_[std::string(user)] = digest;
}

void CredentialCache::forget(std::string_view user)
{
    std::lock_guard lock(mutex_);
    // The epoch is bumped under the same lock as the erasure, so an in-flight check sees the
    // change when it tries to remember its verdict.
    ++epoch_;
    accepted_.erase(std::string(user));
    refused_.erase(std::string(user));
}

}  // namespace qz::server
