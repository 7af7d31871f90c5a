/*
 * Runs one search off the user-interface thread. It reads the shared option at call time and maps
 * it through SearchOption to an operation. It then calls the service on a proxy made here and
 * hands the reply, split into lines, or the failure back through the context to the target's
 * thread.
 */
#include "SearchWorker.h"

#include "SearchOption.h"
#include "ServiceProxy.h"
#include "TextForms.h"

namespace qz {

std::shared_ptr<WorkerHandle> SearchWorker::start(QObject* target, Request request, ReplyReady replyReady,
                                                  Failed failed)
{
    return Worker::start(target, [request = std::move(request), replyReady = std::move(replyReady),
                                  failed = std::move(failed)](const WorkerContext& ctx) {
        // The option is loaded here, on the worker, just before the call, so a change made in the
        // settings window up to this moment still counts; a request without a source searches as
        // option 0.
        const int index = request.option ? request.option->load() : 0;
        const std::optional<SearchOperation> operation = SearchOption::operationFor(index);
        if (!operation) {
            // No operation for the index means no call at all: nullopt lets the receiver tell "not
            // searched" from a search with an empty reply.
            ctx.handOver([replyReady] { replyReady(std::nullopt); });
            return;
        }
        try {
            // Made on this thread because a proxy may only be used on the thread that created it.
            ServiceProxy proxy;
            QStringList lines = SplitLines(
                SearchOption::call(proxy, *operation, request.keyword, request.userName, request.password));
            ctx.handOver([replyReady, lines = std::move(lines)] { replyReady(lines); });
        } catch (const ServiceError&) {
            ctx.handOver(failed);
        }
    });
}

}  // namespace qz
