#pragma once
// Remembers, per user, a keyed BLAKE2b digest of the last password that passed the full
// Argon2id check (and of the last one that failed), so that the searches, which carry the
// password every time, are checked in microseconds. The key is random per process, so the
// digests are worthless outside it; the clear password is never kept.
#include <array>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include <sodium.h>

namespace qz::server {

class CredentialCache {
public:
    enum class Verdict { Unknown, Accepted, Refused };

    CredentialCache();

    Verdict lookup(std::string_view user, std::string_view password) const;

    // A verdict found with a full check is remembered only when no password changed since the
    // check began: take epoch() before reading the stored hash and hand it back here.
    std::uint64_t epoch() const;
    void rememberAccepted(std::string_view user, std::string_view password, std::uint64_t epochAtCheck);
    void rememberRefused(std::string_view user, std::string_view password, std::uint64_t epochAtCheck);
    void forget(std::string_view user);

private:
    using Digest = std::array<unsigned char, crypto_generichash_BYTES>;
    Digest digestOf(std::string_view user, std::string_view password) const;

    std::array<unsigned char, crypto_generichash_KEYBYTES> key_{};
    mutable std::shared_mutex mutex_;  // every search looks up; writes are rare
    std::unordered_map<std::string, Digest> accepted_;
    std::unordered_map<std::string, Digest> refused_;
    std::uint64_t epoch_ = 0;
    static constexpr std::size_t kMaxRefused = 10000;
};

}  // namespace qz::server
