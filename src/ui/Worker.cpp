#include "Worker.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

Q_LOGGING_CATEGORY(lcWorker, "qz.worker", QtWarningMsg)

namespace qz {

class WorkerControl {
public:
    explicit WorkerControl(QObject* target) : target(target) {}

    void stop()
    {
        {
            std::lock_guard lock(mutex);
            stopRequested = true;
        }
        wake.notify_all();
    }

    // Written on the creating thread, read only on the target's thread.
    QPointer<QObject> target;
    std::atomic<bool> finished{false};
    mutable std::mutex mutex;
    mutable std::condition_variable wake;
    bool stopRequested = false;
};

WorkerContext::WorkerContext(std::shared_ptr<WorkerControl> control) : control_(std::move(control)) {}

bool WorkerContext::stopped() const
{
    std::lock_guard lock(control_->mutex);
    return control_->stopRequested;
}

bool WorkerContext::sleepFor(std::chrono::milliseconds duration) const
{
    std::unique_lock lock(control_->mutex);
    return !control_->wake.wait_for(lock, duration, [this] { return control_->stopRequested; });
}

void WorkerContext::handOver(std::function<void()> effect) const
{
    if (stopped())
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    // Posted to the application object, which outlives every window; the target is checked on
    // the user-interface thread, where it can be deleted.
    QMetaObject::invokeMethod(
        app,
        [control = control_, effect = std::move(effect)] {
            bool stop;
            {
                std::lock_guard lock(control->mutex);
                stop = control->stopRequested;
            }
            if (!stop && control->target)
                effect();
        },
        Qt::QueuedConnection);
}

WorkerHandle::WorkerHandle(std::shared_ptr<WorkerControl> control) : control_(std::move(control)) {}

void WorkerHandle::stop()
{
    control_->stop();
}

bool WorkerHandle::stopped() const
{
    std::lock_guard lock(control_->mutex);
    return control_->stopRequested;
}

bool WorkerHandle::running() const
{
    return !control_->finished.load();
}

namespace {

// Every worker thread of the process, joined once its body has returned, so that none is left
// running when the program ends.
class WorkerThreads {
public:
    // Never destroyed: a worker left running by a test or tool that did not wait for it may
    // still report its end while the process exits.
    static WorkerThreads& instance()
    {
        static auto* threads = new WorkerThreads;
        return *threads;
    }

    void add(std::shared_ptr<WorkerControl> control, std::thread thread)
    {
        std::vector<std::thread> ended;
        {
            std::lock_guard lock(mutex_);
            takeEndedLocked(ended);
            entries_.push_back({std::move(control), std::move(thread)});
        }
        joinAll(ended);
    }

    // Called by the thread itself as its very last step.
    void ended()
    {
        std::lock_guard lock(mutex_);
        endedCondition_.notify_all();
    }

    bool stopAllAndWait(std::chrono::milliseconds bound)
    {
        std::vector<std::thread> ended;
        bool allEnded;
        {
            std::unique_lock lock(mutex_);
            for (Entry& entry : entries_)
                entry.control->stop();
            allEnded = endedCondition_.wait_for(lock, bound, [this] { return runningLocked() == 0; });
            takeEndedLocked(ended);
        }
        joinAll(ended);
        return allEnded;
    }

    int running()
    {
        std::lock_guard lock(mutex_);
        return runningLocked();
    }

private:
    struct Entry {
        std::shared_ptr<WorkerControl> control;
        std::thread thread;
    };

    int runningLocked() const
    {
        return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                              [](const Entry& entry) { return !entry.control->finished.load(); }));
    }

    void takeEndedLocked(std::vector<std::thread>& ended)
    {
        const auto firstRunning = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& entry) {
            return !entry.control->finished.load();
        });
        for (auto it = firstRunning; it != entries_.end(); ++it)
            ended.push_back(std::move(it->thread));
        entries_.erase(firstRunning, entries_.end());
    }

    // Outside the lock: a thread that has just marked itself finished still takes it once.
    static void joinAll(std::vector<std::thread>& threads)
    {
        for (std::thread& thread : threads)
            thread.join();
    }

    std::mutex mutex_;
    std::condition_variable endedCondition_;
    std::vector<Entry> entries_;
};

}  // namespace

std::shared_ptr<WorkerHandle> Worker::start(QObject* target, Body body)
{
    auto control = std::make_shared<WorkerControl>(target);
    WorkerThreads& threads = WorkerThreads::instance();
    std::thread thread([control, body = std::move(body), &threads]() mutable {
        try {
            body(WorkerContext(control));
        } catch (const std::exception& error) {
            // A worker's failure vanishes; its window sees no effect.
            qCInfo(lcWorker, "worker ended by a failure: %s", error.what());
        } catch (...) {
            qCInfo(lcWorker, "worker ended by a failure");
        }
        // What the body captured goes before the thread counts as finished.
        body = nullptr;
        control->finished = true;
        threads.ended();
    });
    threads.add(control, std::move(thread));
    return std::shared_ptr<WorkerHandle>(new WorkerHandle(control));
}

bool Worker::stopAllAndWait(std::chrono::milliseconds bound)
{
    return WorkerThreads::instance().stopAllAndWait(bound);
}

int Worker::runningCount()
{
    return WorkerThreads::instance().running();
}

}  // namespace qz
