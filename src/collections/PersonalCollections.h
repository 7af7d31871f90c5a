#pragma once
// The run's disc bag and watch history, shared by every window that adds to them, plays from
// them or shows them. Windows change them through this object so that the bag and history
// windows hear of every change, whoever made it.
#include "DiscBag.h"
#include "WatchHistory.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace qz {

class PersonalCollections : public QObject {
    Q_OBJECT
public:
    // The files, in the set folder (see appPath).
    static constexpr QStringView kBagFile = u"set\\Favorites.txt";
    static constexpr QStringView kHistoryFile = u"set\\v_record.ini";

    // The one object of the run.
    static PersonalCollections& instance();

    // Empty until loaded. Both follow the program's folder: when it changes (tests point it at a
    // fresh folder), they start again empty, on the files of the new folder.
    DiscBag& bag();
    WatchHistory& history();

    // --- disc bag: every change writes the file and announces bagChanged ---
    // Reads set\Favorites.txt in place of the bag's entries (when it can be read).
    bool loadBag();
    DiscBag::AddReport addToBag(const QList<BagEntry>& rows, const DiscBag::StepShown& stepShown = {});
    // A change the file could not take is undone (DiscBag::Change::NotSaved) and not announced.
    DiscBag::Change removeFromBag(const QList<int>& rows);
    DiscBag::Change clearBag();

    // --- watch history ---
    // Reads set\v_record.ini in place of the tree (announces historyReplaced when read).
    WatchHistory::LoadStatus loadHistory();
    // AddEntry at the current time; announces historyEntryAdded when an entry was added.
    WatchHistory::Added addHistoryEntry(const QString& title, const QString& actors, const QString& pageAddress);
    // Writes the whole tree; false when the file was not replaced.
    bool saveHistory();

    // Forgets both, as a new run would start (tests of what survives a restart).
    void restartForTesting();

signals:
    void bagChanged();
    void historyEntryAdded(const qz::WatchHistory::Added& added);
    void historyReplaced();

private:
    PersonalCollections() = default;
    void followAppDir();

    QString dir_;
    std::unique_ptr<DiscBag> bag_;
    std::unique_ptr<WatchHistory> history_;
};

// Shorthand for PersonalCollections::instance().
PersonalCollections& personalCollections();

}  // namespace qz
