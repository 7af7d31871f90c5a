#pragma once
// A hand-written equivalent of the record patterns
//   "(.*?)S(.*?)S … (.*?)S(.*)"   (rest captured)  and
//   "(.*?)S(.*?)S … (.*?)S(.*?)"  (rest always empty)
// matched once, unanchored, case-insensitively, with '.' not matching LF, as
// QRegularExpression (PCRE2, default newline LF) matches them. Splitting this way
// is several times faster than running the pattern on every line of a reply.
#include <QStringView>

#include <span>

namespace qz {

// Fills fields[0 .. separatorCount] (fields.size() == separatorCount + 1) and
// returns true when the pattern would match, false otherwise. The separator must
// hold no letters (the pattern is caseless, this scan is not). The views point into
// `line`. Semantics of the pattern, step by step:
//  - a line that is not valid UTF-16 (a lone surrogate) never matches, as PCRE2
//    refuses such a subject;
//  - the match is taken from the start of the first LF-free stretch of the line
//    that holds at least separatorCount separators; earlier stretches are skipped;
//  - each of the first separatorCount fields ends at the next separator;
//  - the last field is the rest of the stretch up to the next LF (CR is an
//    ordinary character), or empty when the rest is not captured.
bool SplitLazyFields(QStringView line, QStringView separator, bool captureRest, std::span<QStringView> fields);

}  // namespace qz
