/*
 * Splits a line into fields the way the header's record patterns match it: the line is cut at LF
 * into stretches, and the first stretch that holds enough separators fills every field.
 */
#include "LazyFields.h"

namespace qz {

namespace {

// Splits one LF-free stretch; false when it holds too few separators.
bool splitStretch(QStringView stretch, QStringView separator, bool captureRest, std::span<QStringView> fields)
{
    const qsizetype separatorCount = qsizetype(fields.size()) - 1;
    qsizetype from = 0;
    for (qsizetype i = 0; i < separatorCount; ++i) {
        // A one-character separator takes the QChar search.
        const qsizetype at = separator.size() == 1 ? stretch.indexOf(separator.front(), from)
                                                   : stretch.indexOf(separator, from);
        if (at < 0)
            return false;
        fields[i] = stretch.sliced(from, at - from);
        from = at + separator.size();
    }
    // Without captureRest the last field is a null view, as a lazy final group with nothing after
    // it captures nothing.
    fields[separatorCount] = captureRest ? stretch.sliced(from) : QStringView();
    return true;
}

}  // namespace

bool SplitLazyFields(QStringView line, QStringView separator, bool captureRest, std::span<QStringView> fields)
{
    if (fields.empty() || separator.isEmpty() || !line.isValidUtf16())
        return false;
    qsizetype start = 0;
    for (;;) {
        // With captureRest, three fields and "|", the line "a\nb|c|d" fails on stretch "a", then
        // gives "b", "c" and "d".
        qsizetype end = line.indexOf(u'\n', start);
        const bool last = end < 0;
        if (last)
            end = line.size();
        if (splitStretch(line.sliced(start, end - start), separator, captureRest, fields))
            return true;
        if (last)
            return false;
        start = end + 1;
    }
}

}  // namespace qz
