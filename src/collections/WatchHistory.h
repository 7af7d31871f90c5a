#pragma once
// The watch history: one node per day, newest day first, one entry per film
// started that day, kept in memory for the run and as an outline file.
#include "HistoryNode.h"
#include "TextEncoding.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>
#include <QTime>

namespace qz {

class WatchHistory {
public:
    enum class LoadStatus {
        Loaded,
        NoFile,              // nothing read; the tree stays as it was
        Unreadable,          // nothing read; the tree stays as it was
        InvalidIndentation,  // a line was more than one level deeper than the one before it;
                             // every line is still in the tree (see HistoryOutline::read)
    };

    // What AddEntry did, so that a view of the tree can follow it.
    struct Added {
        bool added = false;       // false: the same body is already under today's node
        bool dayCreated = false;  // a new day node was put first
        QString dayText;
        QString entryText;  // the new entry's text, when added
    };

    static constexpr QStringView kNotSaved = u"观看历史保存失败，请检查磁盘空间。";

    // `filePath`: the outline file, set\v_record.ini in the set folder (see appPath).
    explicit WatchHistory(QString filePath);

    const QString& filePath() const { return path_; }
    const QList<HistoryNode>& days() const { return days_; }

    // Adds "time观看:body" under today's day node (made first when missing) unless
    // an entry of today already holds the same body. Does not set the modified flag.
    Added AddEntry(const QString& title, const QString& actors, const QString& pageAddress,
                   const QDateTime& now = QDateTime::currentDateTime());

    // Removes the node at `path` (indexes from the top level down; a day node goes
    // with its entries) and sets the modified flag. False for a path to no node.
    bool removeNode(const QList<int>& path);
    // Removes every node and sets the modified flag.
    void clear();

    bool isModified() const { return modified_; }
    void clearModified() { modified_ = false; }

    // Reads the file, replacing the tree, when it can be read (TABs or spaces,
    // with or without a byte-order mark). A file that is there but cannot be read
    // (Unreadable) is never written over by Save.
    LoadStatus Load();
    // The first line (from 0) of the last load with an invalid indentation, or -1.
    qsizetype invalidLine() const { return invalidLine_; }
    // Writes the whole tree as a TAB outline, atomically, in the encoding the file
    // was read in (its mark kept); a new or code-page-936 file whose tree holds
    // characters that code page cannot hold is written in UTF-8 with its mark, so
    // that nothing is lost. An empty tree gives an empty file (the mark alone for
    // a Unicode file). False when the file was not replaced.
    bool Save();
    // The encoding the file was read in and is written in.
    TextEncoding encoding() const { return encoding_; }

    // "YYYY年mm月dd日观看记录".
    static QString dayText(QDate date);
    // The time before "观看:": hours, minutes and seconds.
    static QString timeText(QTime time);
    // title + (" ||主演:" + actors, or " ||" without actors) + "---------->" + the
    // address after its first "/qz", with every ".php?" of the body made "[$$]".
    static QString entryBody(const QString& title, const QString& actors, const QString& pageAddress);
    // The parts of a stored entry text.
    static QString bodyOf(QStringView entryText);          // after "观看:"
    static QString titleOf(QStringView entryText);         // between "观看:" and " ||"
    static QString storedPagePart(QStringView entryText);  // after "---------->"

private:
    qsizetype dayIndexFor(const QString& dayText);
    void forgetBodyIndex() { indexedDay_.clear(); }

    QString path_;
    QList<HistoryNode> days_;
    bool modified_ = false;
    qsizetype invalidLine_ = -1;
    TextEncoding encoding_ = TextEncoding::Ansi;
    bool fileUnreadable_ = false;
    // The bodies under the day node AddEntry last wrote to, so that a day of many
    // entries is not searched through on every play. Dropped on every other change.
    QString indexedDay_;
    qsizetype indexedDayPosition_ = -1;
    QSet<QString> indexedBodies_;
};

}  // namespace qz
