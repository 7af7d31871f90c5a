#pragma once
// Once per run, when the main window is first shown: asks the service for the newest version
// (the update link appears when it is newer than the running one) and for the play-page hosts,
// of which one is drawn for this run. A version that is not a number counts as no newer one.
// Any failure ends the worker quietly where it happened; a host list with a line that is not an
// http(s) address is dropped as if it had not come.
#include "Worker.h"

#include <QString>

#include <functional>
#include <memory>

namespace qz {

class VersionWorker {
public:
    // `showUpdateLink` runs on the target's thread when the service has a newer version than
    // `runningVersion`.
    static std::shared_ptr<WorkerHandle> start(QObject* target, const QString& runningVersion,
                                               std::function<void()> showUpdateLink);
};

}  // namespace qz
