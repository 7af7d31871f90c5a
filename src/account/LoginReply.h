#pragma once
// What the service's answer to UserLogin means to the login window.
#include <QString>

namespace qz {

struct LoginReply {
    enum class Kind {
        Success,    // the reply holds "功" anywhere
        Withdrawn,  // otherwise, it holds "请使用最新版": this client version is no longer served
        Refused,    // anything else, the service's own words (possibly empty)
    };
    Kind kind = Kind::Refused;
    // Withdrawn: the reply's first line, the update question. Refused: the whole reply.
    // Success: empty.
    QString text;

    friend bool operator==(const LoginReply&, const LoginReply&) = default;
};

// The markers are tested in this order, so a reply holding both counts as a success.
LoginReply interpretLoginReply(const QString& reply);

}  // namespace qz
