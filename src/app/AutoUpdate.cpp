/*
 * Launches the updater from the program's folder through the platform layer.
 */
#include "AutoUpdate.h"

#include "AppDir.h"
#include "Platform.h"

namespace qz {

void StartAutoUpdate()
{
    platform().StartProgram(appPath(QStringLiteral("AutoUpdate.exe")), {}, appDir());
}

}  // namespace qz
