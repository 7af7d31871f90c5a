#pragma once
// A background thread with a stop flag and a guarded hand-off to the user-interface thread.
//
// Stopping never waits. A stopped worker hands nothing over any more, and a hand-off whose
// target window has gone is dropped, so a worker that outlives its window or its successor
// never touches either. The body copies whatever values it needs before it starts.
//
// No worker outlives the program: at exit the entry stops every worker and waits for them
// (Worker::stopAllAndWait), with a bound.
#include <QObject>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace qz {

class WorkerControl;

// What the body of a worker sees of its own run.
class WorkerContext {
public:
    explicit WorkerContext(std::shared_ptr<WorkerControl> control);

    bool stopped() const;
    // Waits up to `duration`; returns false when the worker was stopped meanwhile.
    bool sleepFor(std::chrono::milliseconds duration) const;
    // Runs `effect` on the target's thread, unless the target is gone or the worker was stopped
    // by then.
    void handOver(std::function<void()> effect) const;

private:
    std::shared_ptr<WorkerControl> control_;
};

// The handle a window keeps for one running worker.
class WorkerHandle {
public:
    void stop();
    bool stopped() const;
    // True while the body has not returned.
    bool running() const;

private:
    friend class Worker;
    explicit WorkerHandle(std::shared_ptr<WorkerControl> control);
    std::shared_ptr<WorkerControl> control_;
};

class Worker {
public:
    using Body = std::function<void(const WorkerContext&)>;
    // Starts `body` on a new thread; its hand-offs go to `target`'s thread while `target` lives.
    static std::shared_ptr<WorkerHandle> start(QObject* target, Body body);

    // Stops every worker of the process and waits up to `bound` for their bodies to return;
    // false when some still run then (a service call that has not reached its own deadline).
    static bool stopAllAndWait(std::chrono::milliseconds bound);
    // Workers whose body has not returned.
    static int runningCount();
};

}  // namespace qz
