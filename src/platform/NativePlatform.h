#pragma once

#include <memory>

namespace qz {

class Platform;

// The platform implementation of this build's operating system (one definition per system).
std::unique_ptr<Platform> CreateNativePlatform();

}  // namespace qz
