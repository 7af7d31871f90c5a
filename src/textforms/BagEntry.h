#pragma once
// One saved resource of the disc bag file: six fields joined by "|".
#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <optional>

namespace qz {

class BagEntry {
public:
    QString name;   // file name or video name
    QString size;   // file size or duration
    QString hash;   // file hash or video id
    QString label;  // the SourceKind label (not the code), e.g. "快播高清"
    QString actors;
    QString title;  // title and notes; written, but never read back (see parse)

    // "(.*?)\|(.*?)\|(.*?)\|(.*?)\|(.*?)\|(.*?)", caseless, compiled once.
    static const QRegularExpression& pattern();

    // The fields the pattern reads, or nullopt when the line holds fewer than five
    // "|". The last group is lazy with nothing after it, so `title` always comes
    // back empty; a name holding "|" shifts the later fields by one.
    static std::optional<BagEntry> parse(QStringView line);

    // The six fields joined by "|": the line as the bag file stores it.
    QString toLine() const;

    friend bool operator==(const BagEntry&, const BagEntry&) = default;
};

}  // namespace qz
