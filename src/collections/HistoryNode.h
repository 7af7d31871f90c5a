#pragma once
// One node of the watch-history tree: a day ("YYYY年mm月dd日观看记录") at the top,
// the films started that day below it. A hand-edited file may hang further nodes
// under an entry; they are kept like any other.
#include <QList>
#include <QString>

namespace qz {

struct HistoryNode {
    QString text;
    QList<HistoryNode> children;

    friend bool operator==(const HistoryNode&, const HistoryNode&) = default;
};

}  // namespace qz
