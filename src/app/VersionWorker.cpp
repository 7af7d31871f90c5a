#include "VersionWorker.h"

#include "ClientState.h"
#include "ServiceLog.h"
#include "ServiceProxy.h"
#include "Session.h"
#include "TextForms.h"
#include "VersionCheck.h"

namespace qz {

std::shared_ptr<WorkerHandle> VersionWorker::start(QObject* target, const QString& runningVersion,
                                                   std::function<void()> showUpdateLink)
{
    return Worker::start(target, [runningVersion,
                                  showUpdateLink = std::move(showUpdateLink)](const WorkerContext& ctx) {
        ServiceProxy proxy;
        const VersionVerdict verdict = newerVersionAvailable(proxy.getversion(), runningVersion);
        if (verdict.newer && showUpdateLink)
            ctx.handOver(showUpdateLink);
        if (!verdict.complete || ctx.stopped())
            return;

        const QStringList hosts = SplitLines(proxy.getplayurl());
        if (ctx.stopped())
            return;
        // The web player opens the base as it stands: only web addresses.
        if (!hosts.isEmpty() && !arePlayHostAddresses(hosts)) {
            logUnseenFailure("getplayurl", ServiceError("a play host is not an http(s) address with a host"));
            return;
        }
        // No host drawn from an empty list: the one in use stays.
        if (hosts.isEmpty())
            clientState().setPlayHostList(hosts);
        else
            clientState().setPlayHosts(hosts, drawPlayHost(hosts));
    });
}

}  // namespace qz
