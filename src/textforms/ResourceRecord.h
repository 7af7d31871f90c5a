#pragma once
// One catalogue entry as the service's search and published-list replies carry
// it: seven fields joined by "|", the last one taking the rest of the line.
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <optional>

namespace qz {

class ResourceRecord {
public:
    QString idx;         // the catalogue's index, as the update and delete operations take it
    QString playertype;  // the SourceKind code
    QString filesize;    // file size (peer-to-peer) or duration (web video)
    QString filehash;    // file hash (peer-to-peer) or the site's video id (web video)
    QString dyzhuyan;    // actors, may be empty
    QString dytitle;     // title and notes
    QString filename;    // file name or video name; may itself hold "|"

    // "(.*?)\|(.*?)\|(.*?)\|(.*?)\|(.*?)\|(.*?)\|(.*)", caseless, compiled once.
    static const QRegularExpression& pattern();

    // The record the pattern reads from the line, or nullopt when it does not
    // match (fewer than six "|"). Gives exactly the pattern's groups, faster.
    static std::optional<ResourceRecord> parse(QStringView line);

    friend bool operator==(const ResourceRecord&, const ResourceRecord&) = default;
};

}  // namespace qz
