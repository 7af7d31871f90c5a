#pragma once
// The outline text of a tree: one line per node in pre-order, the node's level
// as leading TABs, then its text.
#include "HistoryNode.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qz {

class HistoryOutline {
public:
    // Nesting beyond this is kept at this level (no text is lost), so that no
    // file can make the tree deep enough to exhaust the stack.
    static constexpr int kMaxLevel = 1000;

    struct Read {
        QList<HistoryNode> nodes;
        // The first line (from 0) that was more than one level deeper than the
        // line before it, or -1. Such a line is kept as a child of the node before
        // it, so that every line of the file stays in the tree.
        qsizetype invalidLine = -1;
    };

    // A line's level is its count of leading TABs or spaces (each counts one);
    // the rest is the text. The first line is top-level whatever its indent; a
    // line as deep as the one before is its sibling, one deeper its child, a
    // shallower one a sibling of the ancestor of that level.
    static Read read(const QStringList& lines);

    // Every node as TABs for its level + text + CR LF; no nodes, no text.
    static QString write(const QList<HistoryNode>& nodes);
};

}  // namespace qz
