#pragma once
// The disc bag: the user's saved resources, one BagEntry line each, in the order
// they were added, kept in a text file that is rewritten after every change.
#include "BagEntry.h"
#include "TextEncoding.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

namespace qz {

class DiscBag {
public:
    static constexpr qsizetype kCapacity = 300;

    static constexpr QStringView kNothingSelected = u"您未选取任何资源。";
    static constexpr QStringView kFull = u"盘包最多存放300张光盘！";
    static constexpr QStringView kDuplicateSuffix = u"发现重盘";
    static constexpr QStringView kAddedSuffix = u"已放入盘包。";
    static constexpr QStringView kAllAdded = u"选中项已成功加入盘包！";
    static constexpr QStringView kNotSaved = u"盘包保存失败，请检查磁盘空间。";

    // What an addition showed: the status texts in order, and the closing message.
    struct AddReport {
        bool statusCleared = false;  // the status text was emptied before the steps
        QStringList steps;           // the status text after each row
        QString status;              // the status text at the end
        QString message;             // the message shown at the end
        qsizetype added = 0;         // entries put into the bag
        bool saved = true;           // false: the file was not replaced and the additions undone
    };

    // What a removal did.
    enum class Change {
        None,      // nothing to remove
        Saved,     // removed and the file written
        NotSaved,  // the file could not be written: the bag and the file stay as they were
    };

    // Called with each step's status text as it happens, so that a window can show
    // every step.
    using StepShown = std::function<void(const QString& status)>;

    // `filePath`: set\Favorites.txt in the set folder (see appPath).
    explicit DiscBag(QString filePath);

    const QString& filePath() const { return path_; }
    const QStringList& lines() const { return lines_; }
    qsizetype count() const { return lines_.size(); }
    bool isEmpty() const { return lines_.isEmpty(); }
    // The encoding the file was read in, and is written in.
    TextEncoding encoding() const { return encoding_; }

    // Whether a line equal to `line` ignoring letter case is in the bag.
    bool contains(QStringView line) const;

    // Adds the selected result rows in their order, each one refused when the bag
    // is full or holds it already, then writes the file. When the file cannot be
    // written the additions are undone and the status and message are kNotSaved.
    AddReport add(const QList<BagEntry>& selectedRows, const StepShown& stepShown = {});

    // Removes the entries at these rows (any order; rows outside the bag are
    // ignored) and writes the file.
    Change removeRows(QList<int> rows);
    // Empties the bag and writes the file (Saved or NotSaved).
    Change clear();

    // Reads the file, when it exists and can be read, in place of the bag's lines;
    // every line is an entry, empty ones too. False when nothing was read. A file
    // that is there but cannot be read (see TextFile::load) is never written over.
    bool load();
    // Writes every entry followed by CR LF in the encoding the file was read in,
    // marks kept (code page 936 without a mark for a new file), replacing the file
    // atomically. False when it was not replaced.
    bool save() const;

private:
    // The bag becomes `lines` when the file takes them; otherwise it stays as it was.
    Change replaceLines(QStringList lines);

    QString path_;
    QStringList lines_;
    TextEncoding encoding_ = TextEncoding::Ansi;
    bool fileUnreadable_ = false;
};

}  // namespace qz
