/*
 * Keeps the platform in use: a pointer set by setPlatform and read with acquire/release ordering,
 * so a thread that sees the pointer also sees the installed object, else a native platform created
 * once on first use. ScopedPlatform saves and restores the earlier pointer, so nested scopes
 * unwind in reverse order.
 */
#include "Platform.h"

#include "NativePlatform.h"

#include <atomic>

namespace qz {
namespace {

std::atomic<Platform*> installedPlatform{nullptr};

Platform& NativePlatform()
{
    // Lives until the process ends, so a single-instance lock it took stays held.
    static const std::unique_ptr<Platform> native = CreateNativePlatform();
    return *native;
}

Platform* InstalledOrNull()
{
    return installedPlatform.load(std::memory_order_acquire);
}

}  // namespace

Platform::~Platform() = default;

Platform& platform()
{
    if (Platform* installed = InstalledOrNull())
        return *installed;
    return NativePlatform();
}

void setPlatform(Platform* installed)
{
    installedPlatform.store(installed, std::memory_order_release);
}

ScopedPlatform::ScopedPlatform(Platform& installed) : previous_(InstalledOrNull())
{
    setPlatform(&installed);
}

ScopedPlatform::~ScopedPlatform()
{
    setPlatform(previous_);
}

}  // namespace qz
