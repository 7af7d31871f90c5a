#include "VersionCheck.h"

#include "TextForms.h"

#include <QLocale>
#include <QRandomGenerator>

#include <cmath>

namespace qz {

std::optional<double> readVersionNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

VersionVerdict newerVersionAvailable(const QString& reply, const QString& running)
{
    VersionVerdict verdict;
    const QStringList lines = SplitLines(reply);
    if (lines.isEmpty())
        return verdict;
    verdict.newest = lines.first();
    const auto newest = readVersionNumber(lines.first());
    const auto current = readVersionNumber(running);
    if (!newest || !current)
        return verdict;
    verdict.readable = true;
    verdict.newer = *current < *newest;
    // A newer version must come with its second line; without it the reply is cut short.
    verdict.complete = !verdict.newer || lines.size() >= 2;
    return verdict;
}

QString drawPlayHost(const QStringList& lines, const std::function<int(int)>& random)
{
    if (lines.isEmpty())
        return {};
    if (lines.size() == 1)
        return lines.first();
    const int choices = static_cast<int>(lines.size()) - 1;
    const int index = random(choices);
    return lines.at(index >= 0 && index < choices ? index : 0);
}

QString drawPlayHost(const QStringList& lines)
{
    return drawPlayHost(lines, [](int n) { return static_cast<int>(QRandomGenerator::global()->bounded(n)); });
}

}  // namespace qz
