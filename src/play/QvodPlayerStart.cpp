/*
 * Turns a player path and an address into the player's start parameters: as one quoted text, and
 * as program, two arguments and the player's folder.
 */
#include "QvodPlayerStart.h"

#include <QFileInfo>

namespace qz {

QString QvodPlayerStart::parameterText(const QvodAddress& address)
{
    return QStringLiteral(" ") + kUrlSwitch.toString() + QStringLiteral(" \"") + address.toString()
           + QStringLiteral("\"");
}

QvodPlayerStart QvodPlayerStart::of(const QString& playerPath, const QvodAddress& address)
{
    return {playerPath, {kUrlSwitch.toString(), address.toString()}, QFileInfo(playerPath).absolutePath()};
}

}  // namespace qz
