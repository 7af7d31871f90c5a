/*
 * Joins label, name and hash with '|', then appends a fixed sentence with no separator before it.
 */
#include "ReportText.h"

namespace qz {

QString reportText(const QString& label, const QString& name, const QString& hash)
{
    return label + QLatin1Char('|') + name + QLatin1Char('|') + hash + QStringLiteral("无法观看，请核实。谢谢！");
}

}  // namespace qz
