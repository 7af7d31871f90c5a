/*
 * Turns one watching-list line into a ViewRecord, by the cached caseless pattern or by splitting
 * on "$$" into six views.
 */
#include "ViewRecord.h"

#include "LazyFields.h"

#include <array>

namespace qz {

const QRegularExpression& ViewRecord::pattern()
{
    static const QRegularExpression re(QStringLiteral(R"((.*?)\$\$(.*?)\$\$(.*?)\$\$(.*?)\$\$(.*?)\$\$(.*))"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

std::optional<ViewRecord> ViewRecord::parse(QStringView line)
{
    std::array<QStringView, 6> f;
    if (!SplitLazyFields(line, u"$$", true, f))
        return std::nullopt;
    // The views point into line, so each is copied into an owned QString.
    return ViewRecord{f[0].toString(), f[1].toString(), f[2].toString(),
                      f[3].toString(), f[4].toString(), f[5].toString()};
}

}  // namespace qz
