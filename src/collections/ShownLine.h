#pragma once
// How the collection windows show a stored line: a line may be as long as its file allows, but
// laying out megabytes of text in a list row freezes the window, so a row shows only the start
// of a long line and ends it in "…". The line itself stays whole wherever it is kept and used.
#include <QString>

namespace qz {

// The most characters a row shows of a line.
inline constexpr qsizetype kMaxShownChars = 1000;

// The line, or its first kMaxShownChars characters (never half a surrogate pair) and "…".
QString shownLine(const QString& line);

}  // namespace qz
