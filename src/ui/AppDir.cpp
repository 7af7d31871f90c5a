#include "AppDir.h"

#include <QCoreApplication>
#include <QDir>

namespace qz {
namespace {
QString& overridden()
{
    static QString dir;
    return dir;
}
}  // namespace

QString appDir()
{
    return overridden().isEmpty() ? QCoreApplication::applicationDirPath() : overridden();
}

QString appPath(const QString& relative)
{
    QString path = relative;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir(appDir()).filePath(path);
}

void setAppDirForTesting(const QString& dir)
{
    overridden() = dir;
}

}  // namespace qz
