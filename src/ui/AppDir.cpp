/*
 * Decides, once per program folder, where the settings and read-only files live, and maps relative
 * paths onto those folders. fileFolders probes the program folder, passes the facts to
 * chooseFileFolders and caches the answer under a mutex; setAppDirForTesting swaps the program
 * folder and clears that cache so that the next appPath decides anew.
 */
#include "AppDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <optional>

namespace qz {
namespace {

const QString kSettingsFolder = QStringLiteral("set");

// Guards overridden and decided together, so a test's folder switch and a first decision never
// interleave.
QMutex& foldersMutex()
{
    static QMutex mutex;
    return mutex;
}

// Empty means the real program folder is used.
QString& overridden()
{
    static QString dir;
    return dir;
}

// Decided once per program folder; a test's folder decides anew.
std::optional<FileFolders>& decided()
{
    static std::optional<FileFolders> folders;
    return folders;
}

// <prefix>/share/cuixiao for a program in <prefix>/bin or in <prefix>/lib/cuixiao; the program's
// own folder when neither exists (read-only files installed beside the program).
QString installedShareDir(const QString& programDir)
{
    const QDir dir(programDir);
    for (const QString& relative : {QStringLiteral("../share/cuixiao"), QStringLiteral("../../share/cuixiao")}) {
        const QString candidate = QDir::cleanPath(dir.filePath(relative));
        if (QFileInfo(candidate).isDir())
            return candidate;
    }
    return programDir;
}

FolderFacts probeFolders(const QString& programDir)
{
    FolderFacts facts;
    facts.programDir = programDir;
    // access(2): false on a read-only mount or without write permission.
    facts.programDirWritable = QFileInfo(programDir).isWritable();
    facts.shareDir = installedShareDir(programDir);
    facts.userDataDir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return facts;
}

FileFolders fileFolders()
{
    QMutexLocker lock(&foldersMutex());
    if (!decided())
        decided() = chooseFileFolders(probeFolders(appDir()));
    return *decided();
}

bool isUnder(const QString& path, QLatin1StringView folder)
{
    // Matches whole first parts only: "set" and "set/a" are under "set", "settings/a" is not.
    return path.startsWith(folder) && (path.size() == folder.size() || path.at(folder.size()) == u'/');
}

}  // namespace

FileFolders chooseFileFolders(const FolderFacts& facts)
{
    const QDir program(facts.programDir);
    // A set/ folder already present keeps even a read-only program folder portable.
    const bool portable = facts.programDirWritable || QFileInfo(program.filePath(kSettingsFolder)).isDir();
    if (portable)
        return {program.filePath(kSettingsFolder), facts.programDir};
    return {QDir(facts.userDataDir).filePath(QStringLiteral("cuixiao/") + kSettingsFolder), facts.shareDir};
}

QString appDir()
{
    return overridden().isEmpty() ? QCoreApplication::applicationDirPath() : overridden();
}

QString appPath(const QString& relative)
{
    QString path = relative;
    // Done first so that "set\a.ini" is matched as "set/a.ini".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (isUnder(path, QLatin1StringView("set"))) {
        // Drops "set/"; "set" alone leaves an empty rest and gives the settings folder itself.
        const QString inside = path.mid(4);
        const QString settings = fileFolders().settings;
        return inside.isEmpty() ? settings : QDir(settings).filePath(inside);
    }
    if (isUnder(path, QLatin1StringView("sound")) || isUnder(path, QLatin1StringView("face")))
        return QDir(fileFolders().data).filePath(path);
    return QDir(appDir()).filePath(path);
}

void setAppDirForTesting(const QString& dir)
{
    QMutexLocker lock(&foldersMutex());
    overridden() = dir;
    // Clearing the cache makes the next fileFolders probe the new folder.
    decided().reset();
}

}  // namespace qz
