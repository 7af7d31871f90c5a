#pragma once
// The folder of the program file; the set, face and sound folders live there.
#include <QString>

namespace qz {

QString appDir();
// `relative` under the program's folder; backslashes in it are folder separators.
QString appPath(const QString& relative);
// Tests point the program's folder at a temporary one; an empty text restores it.
void setAppDirForTesting(const QString& dir);

}  // namespace qz
