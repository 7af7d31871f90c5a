#pragma once
// What a play starts from: the five texts of a search-result row or a saved bag entry.
#include "BagEntry.h"

#include <QString>

namespace qz {

struct PlayRequest {
    QString label;   // the SourceKind label, e.g. "快播高清"
    QString name;    // file name (peer-to-peer kinds) or video name (web kinds)
    QString size;    // file size, or the duration for web kinds
    QString hash;    // file hash, or the site's video id for web kinds
    QString actors;  // may be empty

    static PlayRequest fromBagEntry(const BagEntry& entry)
    {
        return {entry.label, entry.name, entry.size, entry.hash, entry.actors};
    }

    friend bool operator==(const PlayRequest&, const PlayRequest&) = default;
};

}  // namespace qz
