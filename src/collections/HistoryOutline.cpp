#include "HistoryOutline.h"

#include <vector>

namespace qz {

namespace {

qsizetype indentOf(const QString& line)
{
    qsizetype n = 0;
    while (n < line.size() && (line[n] == u'\t' || line[n] == u' '))
        ++n;
    return n;
}

qsizetype textSize(const QList<HistoryNode>& nodes, qsizetype level)
{
    qsizetype size = 0;
    for (const HistoryNode& node : nodes)
        size += level + node.text.size() + 2 + textSize(node.children, level + 1);
    return size;
}

void writeNodes(const QList<HistoryNode>& nodes, qsizetype level, QString& out)
{
    for (const HistoryNode& node : nodes) {
        for (qsizetype i = 0; i < level; ++i)
            out.append(u'\t');
        out.append(node.text);
        out.append(QStringLiteral("\r\n"));
        writeNodes(node.children, level + 1, out);
    }
}

}  // namespace

HistoryOutline::Read HistoryOutline::read(const QStringList& lines)
{
    Read result;
    // holders[L] is the list that takes nodes of level L on the path to the last
    // node. Appending at level L may move the nodes of holders[L] but leaves every
    // shallower list alone, and the deeper ones are dropped right then.
    std::vector<QList<HistoryNode>*> holders{&result.nodes};
    qsizetype previous = -1;        // the level of the line before, as read
    qsizetype previousPlaced = -1;  // and where its node went
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const qsizetype indent = indentOf(line);
        qsizetype level = previous < 0 ? 0 : indent;
        if (level > previous + 1) {
            if (result.invalidLine < 0)
                result.invalidLine = i;
            level = previous + 1;
        }
        const qsizetype placed = std::min<qsizetype>(level, kMaxLevel);
        if (previousPlaced >= 0 && placed > previousPlaced)
            holders.push_back(&holders[previousPlaced]->last().children);
        holders.resize(placed + 1);
        holders[placed]->append(HistoryNode{line.mid(indent), {}});
        previous = level;
        previousPlaced = placed;
    }
    return result;
}

QString HistoryOutline::write(const QList<HistoryNode>& nodes)
{
    QString out;
    out.reserve(textSize(nodes, 0));
    writeNodes(nodes, 0, out);
    return out;
}

}  // namespace qz
