#pragma once
// Turning a search reply into result rows: every line but the last is a record, the last one
// is the total the service counted. A line that is no record is skipped but keeps its number,
// so row numbers are line numbers.
#include "ResultRow.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace qz {

struct LoadedResults {
    std::vector<ResultRow> rows;
    bool hasTotal = false;    // false for an empty reply: nothing to load, no title to set
    QString total;            // the reply's last line
    int lastRowNumber = 0;    // the number of the last row loaded, 0 when none was
    int lastRecordLine = -1;  // the 0-based index of the last line that was a record
};

LoadedResults loadResultLines(const QStringList& reply);

// The results window's title while the row of line `lineIndex` (0-based) is added.
QString loadingResultsTitle(const QString& total, const QString& keyword, int lineIndex);
// The title once every row is in.
QString loadedResultsTitle(const QString& total, const QString& keyword, int lastRowNumber);

}  // namespace qz
