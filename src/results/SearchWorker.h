#pragma once
// The search on its own thread: one of the service's three searches, chosen by the search
// option as it stands when the worker calls, with the keyword and the signed-in user.
#include "Worker.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace qz {

class SearchWorker {
public:
    struct Request {
        QString keyword;
        QString userName;
        QString password;
        // The search settings' current option, read when the call is made; none: option 0.
        std::shared_ptr<const std::atomic<int>> option;
    };
    // On the target's thread: the reply split into lines, or nullopt when the option named no
    // operation and no call was made.
    using ReplyReady = std::function<void(std::optional<QStringList>)>;
    // On the target's thread: the call failed.
    using Failed = std::function<void()>;

    static std::shared_ptr<WorkerHandle> start(QObject* target, Request request, ReplyReady replyReady, Failed failed);
};

}  // namespace qz
