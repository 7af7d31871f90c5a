/*
 * Parses and prints BDHD addresses with one shared compiled pattern.
 */
#include "BdhdAddress.h"

namespace qz {

const QRegularExpression& BdhdAddress::pattern()
{
    static const QRegularExpression re(QStringLiteral(R"(bdhd://(.*?)\|(.*?)\|(.*))"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

std::optional<BdhdAddress> BdhdAddress::parse(QStringView text)
{
    const QRegularExpressionMatch m = pattern().match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return BdhdAddress{m.captured(1), m.captured(2), m.captured(3)};
}

QString BdhdAddress::toString() const
{
    return QStringLiteral("bdhd://") + size + u'|' + hash + u'|' + fileName;
}

}  // namespace qz
