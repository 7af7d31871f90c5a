#pragma once
// The keyword history of the main window's keyword box, kept in set/keyword.ini beside the
// program: section "main", "count" the index of the last entry, "count0" … the entries, the
// most recent first. With no entries the file does not exist.
#include <QString>
#include <QStringList>

namespace qz {

class KeywordHistory {
public:
    // The history file of this run (set/keyword.ini in the set folder, see appPath).
    KeywordHistory();
    explicit KeywordHistory(QString filePath);

    const QString& filePath() const { return filePath_; }

    // The entries in list order, empty values left out; a missing or unreadable file gives none.
    QStringList load() const;
    // Deletes the file; false when it is still there afterwards.
    bool clear() const;
    // Replaces the file with `entries` ("count" first, then count0 …), in code page 936, in one
    // atomic write; no entries deletes it. False when the file could not be written.
    bool save(const QStringList& entries) const;

    // The box's list after a search for `keyword`: an entry equal to it ignoring letter case
    // swaps places with the first entry (the entry keeps its own spelling), otherwise the keyword
    // goes in front; the list is then cut to kMaxEntries.
    static QStringList promote(QStringList entries, const QString& keyword);
    static constexpr int kMaxEntries = 5;

private:
    QString filePath_;
};

}  // namespace qz
