/*
 * Cuts long lines for display, stepping back one character so a surrogate pair is never split.
 */
#include "ShownLine.h"

namespace qz {

QString shownLine(const QString& line)
{
    if (line.size() <= kMaxShownChars)
        return line;
    qsizetype cut = kMaxShownChars;
    if (line.at(cut - 1).isHighSurrogate())
        --cut;
    return line.first(cut) + u'…';
}

}  // namespace qz
