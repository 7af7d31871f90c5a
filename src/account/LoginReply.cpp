/*
 * Sorts the service's login reply by marker text into success, withdrawn version or refusal,
 * keeping the text the window shows.
 */
#include "LoginReply.h"

#include "TextForms.h"

namespace qz {

LoginReply interpretLoginReply(const QString& reply)
{
    if (reply.contains(QStringLiteral("功")))
        return {LoginReply::Kind::Success, {}};
    if (reply.contains(QStringLiteral("请使用最新版")))
        return {LoginReply::Kind::Withdrawn, SplitLines(reply).value(0)};
    return {LoginReply::Kind::Refused, reply};
}

}  // namespace qz
