#pragma once
// Small text operations shared by every reader and writer of resource lines,
// play-page addresses and service replies.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace qz {

// The text between the first occurrence of `start` and the first occurrence of
// `end` after it, trimmed of spaces and control characters (everything up to
// U+0020, as the platform's Trim; a full-width space stays). An empty `start`
// means from the beginning, an empty `end` to the end. Empty when a non-empty
// marker is missing (or `end` occurs only before `start`) and when both markers
// are empty. Markers compare exactly.
QString TextBetween(QStringView text, QStringView start, QStringView end);

// The text without the spaces and control characters (everything up to U+0020)
// at either end, as the platform's Trim; a full-width space stays.
QStringView TrimBlanks(QStringView text);

// URL query encoding through code page 936: ASCII letters and digits and
// ! $ ' ( ) * - . _ @ stay, a space becomes "+", every other byte "%XY" with
// uppercase hex digits. Characters outside the code page become "?" (so "%3F").
QString FormEncode(QStringView text);

// The inverse: "+" is a space, "%%" a "%", "%XY" (either letter case) that byte,
// every other character stays (non-ASCII ones as their code-page bytes); the bytes
// are then read as code page 936. A "%" with no two hex digits after it (and not
// "%%") makes the whole decoding fail: nullopt.
std::optional<QString> FormDecode(QStringView text);

// Splits a reply or a file's text into lines at CR LF, CR or LF. One line break
// at the very end ends the last line and starts no new one ("a\nb\n" gives
// "a", "b"; "a\n\n" gives "a", ""); an empty text gives no lines.
QStringList SplitLines(QStringView text);

// An http or https address with a host: the only addresses taken from the service, other sites
// or settings to be opened or shown (no file:, no script, no option-like text).
bool IsWebAddress(const QString& address, QUrl::ParsingMode mode = QUrl::StrictMode);

}  // namespace qz
