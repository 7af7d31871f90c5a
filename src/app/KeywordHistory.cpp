/*
 * Keeps the keyword list as numbered profile keys, with "count" holding the last index. Load reads
 * through IniFile, save builds a whole IniDocument and writes it through TextFile, and promote
 * reorders the list in memory before a save.
 */
#include "KeywordHistory.h"

#include "AppDir.h"
#include "IniDocument.h"
#include "IniFile.h"
#include "TextFile.h"

#include <QFile>

namespace qz {
namespace {
const QString kSection = QStringLiteral("main");
const QString kCount = QStringLiteral("count");
// The box never holds more than a few entries; a damaged "count" must not stall the sign-in.
constexpr int kMaxReadEntries = 100;
}  // namespace

KeywordHistory::KeywordHistory() : KeywordHistory(appPath(QStringLiteral("set/keyword.ini"))) {}

KeywordHistory::KeywordHistory(QString filePath) : filePath_(std::move(filePath)) {}

QStringList KeywordHistory::load() const
{
    const IniFile file(filePath_);
    // Missing "count" gives -1 and the loop reads nothing; "4" reads count0 to count4; "500" is
    // capped to 99.
    const int last = qMin(file.readInteger(kSection, kCount, -1), kMaxReadEntries - 1);
    QStringList entries;
    for (int i = 0; i <= last; ++i) {
        const QString value = file.readString(kSection, kCount + QString::number(i), QString());
        if (!value.isEmpty())
            entries.append(value);
    }
    return entries;
}

bool KeywordHistory::clear() const
{
    // A file already gone counts as cleared.
    return !QFile::exists(filePath_) || QFile::remove(filePath_);
}

bool KeywordHistory::save(const QStringList& entries) const
{
    if (entries.isEmpty())
        return clear();
    // Built whole and written once: the old history stays until the new one is complete.
    IniDocument document;
    // With three entries "count" is "2" and the keys are count0 to count2.
    const QString last = QString::number(entries.size() - 1);
    for (int i = 0; i < entries.size(); ++i) {
        document.setValue(kSection, kCount, last);
        document.setValue(kSection, kCount + QString::number(i), entries[i]);
    }
    TextFile file(filePath_, TextEncoding::Ansi);
    file.setLines(document.lines());
    return file.save();
}

QStringList KeywordHistory::promote(QStringList entries, const QString& keyword)
{
    qsizetype found = -1;
    // Stops at the first entry matching without regard to case.
    for (qsizetype i = 0; i < entries.size() && found < 0; ++i)
        if (entries[i].compare(keyword, Qt::CaseInsensitive) == 0)
            found = i;
    if (found < 0)
        entries.insert(0, keyword);
    else
        entries.swapItemsAt(0, found);
    // An insert can make six entries; the last one is dropped.
    while (entries.size() > kMaxEntries)
        entries.removeLast();
    return entries;
}

}  // namespace qz
