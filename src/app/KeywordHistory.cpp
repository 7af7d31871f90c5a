#include "KeywordHistory.h"

#include "AppDir.h"
#include "IniFile.h"

#include <QFile>

namespace qz {
namespace {
const QString kSection = QStringLiteral("main");
const QString kCount = QStringLiteral("count");
// The box never holds more than a few entries; a damaged "count" must not stall the sign-in.
constexpr int kMaxEntries = 100;
}  // namespace

KeywordHistory::KeywordHistory() : KeywordHistory(appPath(QStringLiteral("set/keyword.ini"))) {}

KeywordHistory::KeywordHistory(QString filePath) : filePath_(std::move(filePath)) {}

QStringList KeywordHistory::load() const {
    const IniFile file(filePath_);
    const int last = qMin(file.readInteger(kSection, kCount, -1), kMaxEntries - 1);
    QStringList entries;
    for (int i = 0; i <= last; ++i) {
        const QString value = file.readString(kSection, kCount + QString::number(i), QString());
        if (!value.isEmpty())
            entries.append(value);
    }
    return entries;
}

bool KeywordHistory::clear() const { return !QFile::exists(filePath_) || QFile::remove(filePath_); }

}  // namespace qz
