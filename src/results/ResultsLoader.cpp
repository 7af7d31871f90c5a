/*
 * Splits a search reply into numbered result rows plus a total, and builds the two window titles
 * shown while those rows load and once they are in.
 */
#include "ResultsLoader.h"

#include "SourceKind.h"

namespace qz {

LoadedResults loadResultLines(const QStringList& reply)
{
    LoadedResults loaded;
    if (reply.isEmpty())
        return loaded;
    // A reply of one line still has a total: hasTotal is true and no rows are added.
    loaded.hasTotal = true;
    loaded.total = reply.constLast();
    const int records = int(reply.size()) - 1;
    loaded.rows.reserve(records);
    // Example: for {"r1", "x", "r3", "42"}, where only "x" fails to parse, the total is "42", rows
    // are numbered 1 and 3, lastRowNumber is 3 and lastRecordLine is 2.
    for (int i = 0; i < records; ++i) {
        std::optional<ResourceRecord> record = ResourceRecord::parse(reply[i]);
        if (!record)
            continue;
        const SourceKind* kind = SourceKind::byCode(record->playertype);
        loaded.rows.push_back(ResultRow{std::move(*record), kind ? kind->label : QString(), i + 1});
        loaded.lastRowNumber = i + 1;
        loaded.lastRecordLine = i;
    }
    return loaded;
}

QString loadingResultsTitle(const QString& total, const QString& keyword, int lineIndex)
{
    return QStringLiteral("共搜索到[") + total + QStringLiteral("]条与[") + keyword
           + QStringLiteral("]有关的结果,正在加载第[") + QString::number(lineIndex) + QStringLiteral("]条，请稍等...");
}

QString loadedResultsTitle(const QString& total, const QString& keyword, int lastRowNumber)
{
    return QStringLiteral("共搜索到[") + total + QStringLiteral("]条与[") + keyword + QStringLiteral("]有关的结果，第")
           + QString::number(lastRowNumber) + QStringLiteral("条结果已加载完毕。");
}

}  // namespace qz
