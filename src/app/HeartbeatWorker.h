#pragma once
// Keeps the sign-in alive at the service: upstatus at once, then every 10 s, until stopped.
// Replies and failures are ignored; a new main-window show stops the old heartbeat and starts
// a fresh one.
#include "Worker.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace qz {

class HeartbeatWorker {
public:
    // One heartbeat call; its reply is not used by the worker.
    using Beat = std::function<QString()>;
    // Makes the beat of one worker run, on the worker's thread (so a proxy it holds stays there).
    using MakeBeat = std::function<Beat(const QString& userName)>;

    static constexpr std::chrono::milliseconds kInterval{10000};

    static std::shared_ptr<WorkerHandle> start(QObject* target, const QString& userName,
                                               MakeBeat makeBeat = serviceBeat,
                                               std::chrono::milliseconds interval = kInterval);

    // The service's heartbeat: one ServiceProxy for the whole run, upstatus(userName, "", "").
    static Beat serviceBeat(const QString& userName);
};

}  // namespace qz
