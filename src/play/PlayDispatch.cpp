/*
 * Turns a PlayRequest into a running play and reports it. PlayResource picks a base through
 * PlayAddress and makes the plan. For result plays it records a history entry first, then either
 * starts the local player through LaunchQvodPlayer or sends the page to the web-player window
 * found in the window registry. TellWatching runs the pubView report on a worker; a file-static
 * handle and a counter mark the latest telling, so an older one finishing late never clears the
 * newer handle. A window lookup that finds nothing makes that step do nothing.
 */
#include "PlayDispatch.h"

#include "ClientState.h"
#include "PersonalCollections.h"
#include "Platform.h"
#include "PlayAddress.h"
#include "PlayerPathChoice.h"
#include "PlayerPathForm.h"
#include "QvodPlayerStart.h"
#include "ServiceError.h"
#include "ServiceLog.h"
#include "ServicePages.h"
#include "ServiceProxy.h"
#include "Session.h"
#include "WatchingReport.h"
#include "WebPlayerForm.h"
#include "WindowRegistry.h"
#include "Worker.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace qz {

namespace {

// The telling worker's handle and which telling it belongs to; user-interface thread only.
std::shared_ptr<WorkerHandle>& tellingHandle()
{
    // Holds only the latest telling's handle; TellingWorker reads it and that telling's handover
    // clears it.
    static std::shared_ptr<WorkerHandle> handle;
    return handle;
}

quint64& tellingNumber()
{
    // Raised once per telling; a handover compares its own number with this one to know whether it
    // is still the latest.
    static quint64 number = 0;
    return number;
}

void showPlayPage(const QString& address, const QString& caption)
{
    // With no registered web-player window, the page is dropped without a message.
    if (TForm13* player = windowRegistry().find<TForm13>())
        player->PlayPage(address, caption);
}

QString chosenPlayerPath()
{
    const TForm19* dialog = windowRegistry().find<TForm19>();
    return dialog ? dialog->chosenPath() : PlayerPathChoice::kNotChosen.toString();
}

void startPlay(const PlayAddress::Plan& plan)
{
    if (plan.startsPlayer())
        LaunchQvodPlayer(*plan.qvodAddress);
    else
        showPlayPage(plan.pageAddress, plan.caption);
}

void sendReport(const WatchingReport& report)
{
    // A fresh proxy is made for each report; a std::exception that pubView throws is caught and
    // logged by TellWatching's worker.
    ServiceProxy proxy;
    proxy.pubView(report.uName, report.dyname, report.playurl, report.playtype, report.zhuyan);
}

}  // namespace

void PlayResource(const PlayRequest& request, PlayOrigin origin)
{
    const bool fromResults = origin == PlayOrigin::Results;
    const QString base = fromResults ? PlayAddress::baseForResults(clientState())
                                     : PlayAddress::baseForBag(clientState());
    // For result plays, baseForResults has already stored the newly drawn play host by this point.
    const PlayAddress::Plan plan = PlayAddress::plan(base, request);
    if (!plan.kind)
        return;
    if (fromResults) {
        // Recorded before anything starts, whether or not the start succeeds.
        personalCollections().addHistoryEntry(request.name, request.actors, plan.pageAddress);
    }
    startPlay(plan);
    // Told after startPlay, with the same page address the history entry got.
    if (fromResults)
        TellWatching(request.name, plan.pageAddress, request.label, request.actors);
}

void LaunchQvodPlayer(const QvodAddress& address)
{
    // The platform search is passed as a function and is not run here; PlayerPathChoice gets it
    // together with the dialog's choice.
    const QString path = PlayerPathChoice::playerPath(chosenPlayerPath(), [] { return platform().FindQvodPlayer(); });
    // isFile rejects an empty path, a folder or a vanished file; each of these falls through to
    // the not-found panel.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        const QvodPlayerStart start = QvodPlayerStart::of(path, address);
        // What the start gives is not looked at: a player that fails to start says so itself.
        platform().StartProgram(start.program, start.arguments, start.workingFolder);
        return;
    }
    if (TForm19* dialog = windowRegistry().find<TForm19>())
        dialog->ShowPlayerNotFound();
}

void TellWatching(const QString& name, const QString& pageAddress, const QString& label, const QString& actors)
{
    std::shared_ptr<WorkerHandle>& handle = tellingHandle();
    // Stopping the earlier worker does not clear the slot; the start below replaces the handle.
    if (handle)
        handle->stop();
    const WatchingReport report{clientState().userName(), name, pageAddress, label, actors};
    const quint64 number = ++tellingNumber();
    QWidget* results = windowRegistry().window(WindowRole::results);
    // The worker is tied to the results window when it is open, otherwise to the application
    // object, so a telling still runs without a results window.
    QObject* target = results ? static_cast<QObject*>(results) : QCoreApplication::instance();
    // The lambda holds its own copies of report and number, so the caller's strings may change
    // while it runs.
    handle = Worker::start(target, [report, number](const WorkerContext& context) {
        bool failed = false;
        try {
            sendReport(report);
        } catch (const std::exception& error) {
            // Only std::exception is caught; the failure is logged, flagged and shown later as the
            // results caption instead of leaving the worker.
            logUnseenFailure("pubView", error);
            failed = true;
        }
        context.handOver([failed, number] {
            if (failed) {
                if (QWidget* results = windowRegistry().window(WindowRole::results))
                    results->setWindowTitle(kTellingFailedCaption.toString());
            }
            // Telling 1 is stopped and telling 2 raises the counter to 2; if telling 1's handover
            // runs afterwards, 1 is not 2 and telling 2's handle stays.
            if (number == tellingNumber())
                tellingHandle().reset();
        });
    });
}

std::shared_ptr<WorkerHandle> TellingWorker()
{
    const std::shared_ptr<WorkerHandle>& handle = tellingHandle();
    // A finished worker whose handover has not yet cleared the slot also answers null.
    return handle && handle->running() ? handle : nullptr;
}

void PlayHistoryEntry(const QString& entryText)
{
    // Always uses the default play-page host: a replay neither draws nor uses the chosen play
    // host.
    const QString address = PlayAddress::fromStoredPagePart(WatchHistory::storedPagePart(entryText));
    if (!PlayAddress::holdsQvodPage(address)) {
        showPlayPage(address, PlayAddress::kPlayingCaption.toString() + WatchHistory::titleOf(entryText));
        return;
    }
    // A name that fails to decode gives nullopt, and the play ends without a message.
    if (const std::optional<QvodAddress> qvod = PlayAddress::qvodAddressOfPage(address))
        LaunchQvodPlayer(*qvod);
}

void ShowLiveTelevision()
{
    // Needs the registered web-player window; without it nothing opens.
    if (TForm13* player = windowRegistry().find<TForm13>())
        player->ShowLiveTelevision(servicePageUrl(QStringLiteral("/tv.html")));
}

}  // namespace qz
