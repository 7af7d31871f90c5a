#pragma once
// Play-page addresses: which base a play uses, the address of each kind's play
// page on it, and the way back from a stored address to what it plays.
#include "PlayRequest.h"
#include "QvodAddress.h"
#include "SourceKind.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringView>

#include <optional>

namespace qz {

class ClientState;

class PlayAddress {
public:
    // The web player's caption is this followed by the played name.
    static constexpr QStringView kPlayingCaption = u"正在播放:";

    // Everything a play of one request needs.
    struct Plan {
        const SourceKind* kind = nullptr;        // nullptr: the label is not one of the eight
        QString pageAddress;                     // empty when there is no kind
        std::optional<QvodAddress> qvodAddress;  // set for the qvod page: the player plays this
        QString caption;                         // kPlayingCaption + name

        bool startsPlayer() const { return qvodAddress.has_value(); }
    };

    // base + "/qz" + page code + ".php?" and, for peer-to-peer kinds, "s=" size
    // "&h=" hash, for web kinds "vid=" video id; then "&f=" + FormEncode(name).
    // The base, size, hash and video id go in as they stand.
    static QString pageAddress(QStringView base, const SourceKind& kind, const PlayRequest& request);
    static Plan plan(QStringView base, const PlayRequest& request);

    // The fixed play-page server (playPageHost of the run's ProgramConfig, without a
    // trailing "/"), used by the disc bag without a chosen host and by replay.
    static QString defaultPlayPageHost();
    // Tests that serve the play pages elsewhere; an empty text restores the setting.
    static void setDefaultPlayPageHost(const QString& base);

    // "/play" on the default web port of the service host.
    static QString fallbackBase(QStringView serviceHost);
    // The same for the host that service proxies go to.
    static QString fallbackBase();

    // A uniform draw among all lines but the last (the only line when there is
    // one); -1 when there are none.
    static qsizetype drawIndex(qsizetype count, QRandomGenerator& random);

    // The base of a play from the search results. With a play host chosen, a new
    // one is drawn from the list, stored as the play host and returned unchanged;
    // without one, the fallback base.
    static QString baseForResults(ClientState& state, QRandomGenerator& random = *QRandomGenerator::global());
    // The base of a play from the disc bag: the chosen play host, not drawn again,
    // or the default play-page host.
    static QString baseForBag(const ClientState& state);

    // The address of a page part as the watch history stores it (the text after
    // "/qz" with "[$$]" for ".php?"): base + "/qz" + part, every "[$$]" back to ".php?"
    // (a mark that follows ".php" back to "?" alone).
    static QString fromStoredPagePart(QStringView pagePart, QStringView base);
    static QString fromStoredPagePart(QStringView pagePart);

    // Whether a stored or linked address is a QVOD play page ("qvod.php").
    static bool holdsQvodPage(QStringView address);
    // The QVOD address a qvod play page plays: size, hash and the decoded "&f="
    // name. nullopt when the name does not decode; the play is then abandoned.
    static std::optional<QvodAddress> qvodAddressOfPage(QStringView address);
};

}  // namespace qz
