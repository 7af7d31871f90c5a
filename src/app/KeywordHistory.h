#pragma once
// The keyword history of the main window's keyword box, kept in set/keyword.ini beside the
// program: section "main", "count" the index of the last entry, "count0" … the entries, the
// most recent first. With no entries the file does not exist.
#include <QString>
#include <QStringList>

namespace qz {

class KeywordHistory {
public:
    // The history file of this run (set/keyword.ini under the program's folder).
    KeywordHistory();
    explicit KeywordHistory(QString filePath);

    const QString& filePath() const { return filePath_; }

    // The entries in list order, empty values left out; a missing or unreadable file gives none.
    QStringList load() const;
    // Deletes the file; false when it is still there afterwards.
    bool clear() const;

private:
    QString filePath_;
};

}  // namespace qz
