#include "PlayerPathChoice.h"

#include "AppDir.h"
#include "IniFile.h"

#include <algorithm>

namespace qz {

namespace {

constexpr QStringView kSection = u"qvod";
constexpr QStringView kKey = u"path";

IniFile settingsFile()
{
    return IniFile(appPath(PlayerPathChoice::kSettingsFile.toString()));
}

// The name after the last folder separator of either kind: a path from a Windows settings file
// names its folders with backslashes.
QStringView fileNameOf(QStringView path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.sliced(slash + 1);
}

}  // namespace

bool PlayerPathChoice::isPlayerFile(QStringView path)
{
    const QString name = fileNameOf(path).toString().toLower();
    return name == u"qvodplayer.exe" || name == u"qvodplayer";
}

std::optional<QString> PlayerPathChoice::manualChoice(const QString& file)
{
    // The file dialog hands over full paths; they are kept as chosen.
    if (isPlayerFile(file))
        return file;
    if (file.trimmed().isEmpty())
        return kNotChosen.toString();
    return std::nullopt;
}

QString PlayerPathChoice::detected(const QString& found)
{
    return found.trimmed().isEmpty() ? kNotChosen.toString() : found;
}

QString PlayerPathChoice::load()
{
    return settingsFile().readString(kSection, kKey, kNotChosen.toString());
}

bool PlayerPathChoice::save(const QString& chosen)
{
    return settingsFile().writeString(kSection, kKey, chosen);
}

}  // namespace qz
