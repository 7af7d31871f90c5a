#pragma once
// Argon2id hashing of passwords and security codes (libsodium crypto_pwhash_str). Each hash
// takes the configured memory, so only a few run at once; callers beyond that wait.
#include <optional>
#include <semaphore>
#include <string>
#include <string_view>

#include "core/ServiceConfig.h"

namespace qz::server {

class PasswordHasher {
public:
    explicit PasswordHasher(const PasswordHashLimits& limits);

    // nullopt only when libsodium cannot allocate the memory.
    std::optional<std::string> hash(std::string_view secret);
    bool verify(const std::string& stored, std::string_view secret);
    // True when the stored hash was made with other limits than the current ones.
    bool needsRehash(const std::string& stored) const;

private:
    PasswordHashLimits limits_;
    std::counting_semaphore<64> slots_;
};

}  // namespace qz::server
