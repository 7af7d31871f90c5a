/*
 * Holds one never-deleted object that owns the disc bag and the watch history and rebuilds both
 * whenever appDir() reports a different folder. Every accessor passes through followAppDir first,
 * so callers always reach objects bound to the current folder's files. The change methods forward
 * to DiscBag or WatchHistory and emit a signal only when something actually changed or was saved,
 * so listening windows redraw only then.
 */
#include "PersonalCollections.h"

#include "AppDir.h"

namespace qz {

PersonalCollections& PersonalCollections::instance()
{
    // Made on the first call and never deleted, so it is still there for any code that runs during
    // static destruction.
    static PersonalCollections* collections = new PersonalCollections();  // lives to the end
    return *collections;
}

PersonalCollections& personalCollections()
{
    return PersonalCollections::instance();
}

void PersonalCollections::followAppDir()
{
    const QString dir = appDir();
    // Both are replaced together, empty, so the bag and the history never point at files of two
    // different folders.
    if (bag_ && history_ && dir == dir_)
        return;
    dir_ = dir;
    bag_ = std::make_unique<DiscBag>(appPath(kBagFile.toString()));
    history_ = std::make_unique<WatchHistory>(appPath(kHistoryFile.toString()));
}

DiscBag& PersonalCollections::bag()
{
    followAppDir();
    return *bag_;
}

WatchHistory& PersonalCollections::history()
{
    followAppDir();
    return *history_;
}

bool PersonalCollections::loadBag()
{
    const bool read = bag().load();
    if (read)
        emit bagChanged();
    return read;
}

DiscBag::AddReport PersonalCollections::addToBag(const QList<BagEntry>& rows, const DiscBag::StepShown& stepShown)
{
    DiscBag::AddReport report = bag().add(rows, stepShown);
    if (report.added > 0)
        emit bagChanged();
    return report;
}

DiscBag::Change PersonalCollections::removeFromBag(const QList<int>& rows)
{
    const DiscBag::Change change = bag().removeRows(rows);
    if (change == DiscBag::Change::Saved)
        emit bagChanged();
    return change;
}

DiscBag::Change PersonalCollections::clearBag()
{
    const DiscBag::Change change = bag().clear();
    if (change == DiscBag::Change::Saved)
        emit bagChanged();
    return change;
}

WatchHistory::LoadStatus PersonalCollections::loadHistory()
{
    const WatchHistory::LoadStatus status = history().Load();
    // InvalidIndentation has still replaced the tree, so listeners must rebuild; NoFile and
    // Unreadable leave the tree as it was and announce nothing.
    if (status == WatchHistory::LoadStatus::Loaded || status == WatchHistory::LoadStatus::InvalidIndentation)
        emit historyReplaced();
    return status;
}

WatchHistory::Added PersonalCollections::addHistoryEntry(const QString& title, const QString& actors,
                                                         const QString& pageAddress)
{
    WatchHistory::Added added = history().AddEntry(title, actors, pageAddress);
    if (added.added)
        emit historyEntryAdded(added);
    return added;
}

bool PersonalCollections::saveHistory()
{
    return history().Save();
}

void PersonalCollections::restartForTesting()
{
    // Dropping both pointers makes followAppDir build fresh, empty objects even when the folder is
    // unchanged.
    bag_.reset();
    history_.reset();
    followAppDir();
    emit bagChanged();
    emit historyReplaced();
}

}  // namespace qz
