#pragma once
// The eight kinds of resource source: the code the service stores, the code of
// the play page, the label every window shows, and the group of the kind.
#include <QList>
#include <QString>
#include <QStringView>

namespace qz {

enum class SourceGroup {
    PeerToPeer,  // a file described by size, hash and file name
    WebVideo,    // a site's video described by duration, video id and title
};

class SourceKind {
public:
    int index;         // position in every kind list the user chooses from
    QString code;      // as the service stores and returns it, e.g. "QVOD"
    QString pageCode;  // names the play page, e.g. "qvod"
    QString label;     // as every window shows it, e.g. "快播高清"
    SourceGroup group;

    bool isPeerToPeer() const { return group == SourceGroup::PeerToPeer; }

    // The rows in their fixed order (index 0 to 7).
    static const QList<SourceKind>& all();

    // Look-ups compare the whole text exactly, letter case included; a text or
    // index outside the table gives nullptr. Rows live for the whole run.
    static const SourceKind* byCode(QStringView code);
    static const SourceKind* byLabel(QStringView label);
    static const SourceKind* byPageCode(QStringView pageCode);
    static const SourceKind* byIndex(int index);
};

}  // namespace qz
