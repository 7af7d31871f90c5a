#pragma once
// Play dispatch: one resource to something playing. A QVOD resource goes to the local player
// as its qvod:// address; every other kind plays on its play page in the web player window.
// Plays from the search results are also recorded in the watch history and told to the
// service; plays from the disc bag and the history are not.
#include "PlayRequest.h"
#include "QvodAddress.h"

#include <QString>
#include <QStringView>

#include <memory>

namespace qz {

class WorkerHandle;

enum class PlayOrigin {
    Results,  // the search results: a host drawn again, a history entry, the service told
    DiscBag,  // the disc bag: the host in use (or the default one), nothing recorded or told
};

// The text the results window's caption shows when telling the service failed.
inline constexpr QStringView kTellingFailedCaption = u"服务器繁忙,请稍后重试。";

// The whole dispatch of one request. A label that is not one of the eight kinds gives no play
// page, so nothing is played, recorded or told.
void PlayResource(const PlayRequest& request, PlayOrigin origin);

// Starts the player (the path chosen in the player-path dialog, or the one the system knows)
// with "-qvodurl" and the address, in the player's folder; without a player file there, shows
// the player-path dialog with its not-found panel.
void LaunchQvodPlayer(const QvodAddress& address);

// Tells the service on a worker what the signed-in user watches (pubView). An earlier telling
// still running is stopped and its outcome ignored; the worker sends its own copy of the values.
void TellWatching(const QString& name, const QString& pageAddress, const QString& label, const QString& actors);
// The telling worker of the last play while it runs, else null.
std::shared_ptr<WorkerHandle> TellingWorker();

// Plays a watch-history entry again from its stored page part, on the default play-page host:
// a QVOD page starts the player (an undecodable name abandons the play silently), any other
// page opens in the web player captioned with the entry's title.
void PlayHistoryEntry(const QString& entryText);

// The service host's live-television page in the web player.
void ShowLiveTelevision();

}  // namespace qz
