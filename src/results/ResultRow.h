#pragma once
// One row of the search-results list: the record as the reply carried it, the label of its
// source kind and the position of its line in the reply.
#include "ResourceRecord.h"

#include <QString>

namespace qz {

struct ResultRow {
    ResourceRecord record;
    QString label;       // the SourceKind label of record.playertype; empty for an unknown code
    int lineNumber = 0;  // 1-based position of the record's line in the reply
};

}  // namespace qz
