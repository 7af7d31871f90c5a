/*
 * Converts between bag file lines and BagEntry: parse hands the line to SplitLazyFields, which
 * matches as pattern() would, and toLine joins the fields back with "|".
 */
#include "BagEntry.h"

#include "LazyFields.h"

#include <array>

namespace qz {

const QRegularExpression& BagEntry::pattern()
{
    static const QRegularExpression re(QStringLiteral(R"((.*?)\|(.*?)\|(.*?)\|(.*?)\|(.*?)\|(.*?))"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

std::optional<BagEntry> BagEntry::parse(QStringView line)
{
    std::array<QStringView, 6> f;
    // A false captureRest mirrors the pattern's final lazy group, so f[5] comes back empty and
    // title is always empty.
    if (!SplitLazyFields(line, u"|", false, f))
        return std::nullopt;
    return BagEntry{f[0].toString(), f[1].toString(), f[2].toString(),
                    f[3].toString(), f[4].toString(), f[5].toString()};
}

QString BagEntry::toLine() const
{
    const QChar bar(u'|');
    return name + bar + size + bar + hash + bar + label + bar + actors + bar + title;
}

}  // namespace qz
