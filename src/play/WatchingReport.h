#pragma once
// The values the telling worker sends with pubView: who watches what, where.
// A plain copy, so that a worker that outlives the next play never reads that
// play's values.
#include "PlayRequest.h"

#include <QString>

namespace qz {

struct WatchingReport {
    QString uName;     // the signed-in user
    QString dyname;    // the played name
    QString playurl;   // the full play-page address
    QString playtype;  // the Chinese label, not the kind code
    QString zhuyan;    // the actors, possibly empty

    static WatchingReport of(const QString& userName, const PlayRequest& request, const QString& pageAddress)
    {
        return {userName, request.name, pageAddress, request.label, request.actors};
    }

    friend bool operator==(const WatchingReport&, const WatchingReport&) = default;
};

}  // namespace qz
