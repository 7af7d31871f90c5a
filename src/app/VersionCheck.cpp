/*
 * Helpers for the version reply and the play-host list: a version is read as a C-locale double and
 * compared as a number, each host line is checked as a web address, and one host is drawn through
 * a random function that can be swapped.
 */
#include "VersionCheck.h"

#include "TextForms.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace qz {

std::optional<double> readVersionNumber(const QString& text)
{
    bool ok = false;
    // The C locale fixes "." as the separator, so "1.25" reads the same under any user locale.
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
    // Until it reads as a newer number, nothing is missing.
    verdict.complete = true;
    verdict.newest = lines.first();
    const auto newest = readVersionNumber(lines.first());
    const auto current = readVersionNumber(running);
    if (!newest || !current)
        return verdict;
    verdict.readable = true;
    // Running "2.5" against a newest "2.6" makes newer true, and the reply then needs a second
    // line to count as complete.
    verdict.newer = *current < *newest;
    // A newer version must come with its second line; without it the reply is cut short.
    verdict.complete = !verdict.newer || lines.size() >= 2;
    return verdict;
}

bool arePlayHostAddresses(const QStringList& lines)
{
    if (lines.isEmpty())
        return false;
    return std::all_of(lines.cbegin(), lines.cend(), [](const QString& line) { return IsWebAddress(line); });
}

QString drawPlayHost(const QStringList& lines, const std::function<int(int)>& random)
{
    if (lines.isEmpty())
        return {};
    if (lines.size() == 1)
        return lines.first();
    // With two or more lines the last is never drawn: three lines give choices 2, so only index 0
    // or 1 comes out, and an out-of-range answer from random falls back to 0.
    const int choices = static_cast<int>(lines.size()) - 1;
    const int index = random(choices);
    return lines.at(index >= 0 && index < choices ? index : 0);
}

QString drawPlayHost(const QStringList& lines)
{
    return drawPlayHost(lines, [](int n) { return static_cast<int>(QRandomGenerator::global()->bounded(n)); });
}

}  // namespace qz
