#pragma once
// One line of the service's list of what users are watching: six fields joined
// by "$$", the last one taking the rest of the line.
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <optional>

namespace qz {

class ViewRecord {
public:
    QString uName;     // the watching user
    QString dyname;    // file name or video name
    QString playurl;   // the full play-page address
    QString playtype;  // the SourceKind label
    QString zhuyan;    // actors, may be empty
    QString time;      // as the service formats it

    // "(.*?)\$\$(.*?)\$\$(.*?)\$\$(.*?)\$\$(.*?)\$\$(.*)", caseless, compiled once.
    static const QRegularExpression& pattern();

    // The record the pattern reads from the line, or nullopt when it does not match.
    static std::optional<ViewRecord> parse(QStringView line);

    friend bool operator==(const ViewRecord&, const ViewRecord&) = default;
};

}  // namespace qz
