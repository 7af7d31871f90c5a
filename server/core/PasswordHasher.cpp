/*
 * Hashes and checks passwords with libsodium's Argon2id string format, and caps how many of these
 * run at once with a counting semaphore. Both hash and verify take a slot through an RAII guard,
 * so a thrown or early exit still returns it. needsRehash only reads the stored string's
 * parameters, so it takes no slot.
 */
#include "core/PasswordHasher.h"

#include <algorithm>
#include <stdexcept>

#include <sodium.h>

namespace qz::server {
namespace {

// Releases the slot whatever happens inside the hash.
class SlotGuard {
public:
    // Blocks in the constructor until a slot is free; the destructor releases it on any exit from
    // the hashing scope.
    explicit SlotGuard(std::counting_semaphore<64>& slots) : slots_(slots) { slots_.acquire(); }
    ~SlotGuard() { slots_.release(); }

private:
    std::counting_semaphore<64>& slots_;
};

}  // namespace

PasswordHasher::PasswordHasher(const PasswordHashLimits& limits)
    : limits_(limits), slots_(std::clamp(limits.concurrentHashes, 1, 64))
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
}

std::optional<std::string> PasswordHasher::hash(std::string_view secret)
{
    SlotGuard guard(slots_);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, secret.data(), secret.size(), limits_.opslimit, limits_.memlimit) != 0)
        return std::nullopt;
    return std::string(out);
}

bool PasswordHasher::verify(const std::string& stored, std::string_view secret)
{
    // An empty stored hash never matches, and returns before taking a slot.
    if (stored.empty())
        return false;
    SlotGuard guard(slots_);
    return crypto_pwhash_str_verify(stored.c_str(), secret.data(), secret.size()) == 0;
}

bool PasswordHasher::needsRehash(const std::string& stored) const
{
    return crypto_pwhash_str_needs_rehash(stored.c_str(), limits_.opslimit, limits_.memlimit) != 0;
}

}  // namespace qz::server
