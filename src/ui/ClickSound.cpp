/*
 * Plays sound/clickerx.wav through the platform layer when appPath finds it.
 */
#include "ClickSound.h"

#include "AppDir.h"
#include "Platform.h"

#include <QFileInfo>

namespace qz {

void PlayClickSound()
{
    const QString path = appPath(QStringLiteral("sound\\clickerx.wav"));
    if (QFileInfo::exists(path))
        platform().PlayWav(path);
}

}  // namespace qz
