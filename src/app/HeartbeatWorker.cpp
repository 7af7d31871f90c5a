/*
 * Runs the heartbeat on a worker thread. The beat is made on that thread, then called repeatedly
 * until the worker is stopped, with each failure logged and a sleep of the interval between calls.
 */
#include "HeartbeatWorker.h"

#include "ServiceLog.h"
#include "ServiceProxy.h"

namespace qz {

std::shared_ptr<WorkerHandle> HeartbeatWorker::start(QObject* target, const QString& userName, MakeBeat makeBeat,
                                                     std::chrono::milliseconds interval)
{
    return Worker::start(target, [userName, makeBeat = std::move(makeBeat), interval](const WorkerContext& ctx) {
        Beat beat;
        try {
            beat = makeBeat(userName);
        } catch (...) {
            // A beat that cannot be made, or an empty one, ends the run without a single call.
            return;  // no proxy, no heartbeat
        }
        if (!beat)
            return;
        while (!ctx.stopped()) {
            try {
                beat();
            } catch (const std::exception& error) {
                // A missed heartbeat is made up by the next one.
                logUnseenFailure("upstatus", error);
            }
            // When sleepFor returns false the loop ends without another beat.
            if (!ctx.sleepFor(interval))
                break;
        }
    });
}

HeartbeatWorker::Beat HeartbeatWorker::serviceBeat(const QString& userName)
{
    // The lambda shares the proxy, so each call of the beat reuses the same proxy.
    auto proxy = std::make_shared<ServiceProxy>();
    return [proxy, userName] { return proxy->upstatus(userName, QString(), QString()); };
}

}  // namespace qz
