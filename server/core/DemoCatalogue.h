#pragma once
// Catalogue content for a fresh server and for benchmarks: a fixed demo catalogue of a few
// hundred resources of all eight kinds, and a generator of any number of synthetic ones.
// Seeding is idempotent: resources already present (same kind and hash or video id) are skipped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ServiceConfig.h"
#include "storage/Storage.h"

namespace qz::server {

struct DemoSeedOptions {
    std::string publisher = "翠鸮影视资源组";
    // Empty: the publisher gets a random password nobody knows (it only owns the resources).
    std::string publisherPassword;
    PasswordHashLimits hashing;
};

struct SeedResult {
    std::size_t added = 0;    // resources new in the storage
    std::size_t offered = 0;  // resources offered
    bool publisherCreated = false;
};

// The fixed demo catalogue, in publishing order.
std::vector<ResourceFields> demoResources();

// `count` synthetic resources with Chinese and Latin titles and Chinese actors, spread over the
// eight kinds; the same seed gives the same list.
std::vector<ResourceFields> syntheticResources(std::size_t first, std::size_t count, std::uint64_t seed = 1);

SeedResult seedDemo(Storage& storage, const DemoSeedOptions& options = {});
SeedResult seedSynthetic(Storage& storage, std::size_t count, const DemoSeedOptions& options = {},
                         std::uint64_t seed = 1);

}  // namespace qz::server
