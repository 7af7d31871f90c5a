/*
 * Turns one catalogue line into a ResourceRecord, either by the cached caseless pattern or by a
 * field splitter that reaches the same seven fields.
 */
#include "ResourceRecord.h"

#include "LazyFields.h"

#include <array>

namespace qz {

const QRegularExpression& ResourceRecord::pattern()
{
    static const QRegularExpression re(QStringLiteral(R"((.*?)\|(.*?)\|(.*?)\|(.*?)\|(.*?)\|(.*?)\|(.*))"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

std::optional<ResourceRecord> ResourceRecord::parse(QStringView line)
{
    std::array<QStringView, 7> f;
    if (!SplitLazyFields(line, u"|", true, f))
        return std::nullopt;
    // The views still point into line, so each is copied into an owned QString.
    return ResourceRecord{f[0].toString(), f[1].toString(), f[2].toString(), f[3].toString(),
                          f[4].toString(), f[5].toString(), f[6].toString()};
}

}  // namespace qz
