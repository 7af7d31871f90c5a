/*
 * Reads and writes QVOD addresses; parse keeps the first match's three groups and toString joins
 * them back.
 */
#include "QvodAddress.h"

namespace qz {

const QRegularExpression& QvodAddress::pattern()
{
    static const QRegularExpression re(QStringLiteral(R"(qvod://(.*?)\|(.*?)\|(.*?)\|)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

std::optional<QvodAddress> QvodAddress::parse(QStringView text)
{
    const QRegularExpressionMatch m = pattern().match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return QvodAddress{m.captured(1), m.captured(2), m.captured(3)};
}

QString QvodAddress::toString() const
{
    return QStringLiteral("qvod://") + size + u'|' + hash + u'|' + fileName + u'|';
}

}  // namespace qz
