/*
 * Keeps one entry per role in a fixed array indexed by the role's enum value. Each entry is a
 * guarded window pointer plus an optional opener, and open and toggle both go through these
 * entries.
 */
#include "WindowRegistry.h"

#include "WindowEffects.h"

namespace qz {

namespace {

int indexOf(WindowRole role)
{
    return static_cast<int>(role);
}

}  // namespace

void WindowRegistry::add(WindowRole role, QWidget* window, Opener opener)
{
    // Adding a role a second time replaces the earlier entry.
    entries_[indexOf(role)] = Entry{window, std::move(opener)};
}

void WindowRegistry::remove(WindowRole role)
{
    entries_[indexOf(role)] = Entry{};
}

QWidget* WindowRegistry::window(WindowRole role) const
{
    return entries_[indexOf(role)].window.data();
}

void WindowRegistry::open(WindowRole role) const
{
    const Entry& entry = entries_[indexOf(role)];
    // QPointer reads as null once the window is deleted, so open does nothing for a deleted
    // window.
    if (!entry.window)
        return;
    if (entry.opener)
        entry.opener();
    else
        bringUp(entry.window);
}

void WindowRegistry::toggle(WindowRole role) const
{
    QWidget* shown = window(role);
    if (!shown)
        return;
    // Visibility decides the action, so a minimised window that is still visible gets closed, not
    // brought up.
    if (shown->isVisible())
        shown->close();
    else
        open(role);
}

WindowRegistry& windowRegistry()
{
    static WindowRegistry registry;
    return registry;
}

}  // namespace qz
