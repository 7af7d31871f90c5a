#include "Worker.h"

#include <QCoreApplication>
#include <thread>

namespace qz {

class WorkerControl {
public:
    explicit WorkerControl(QObject* target) : target(target) {}

    void stop() {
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

bool WorkerContext::stopped() const {
    std::lock_guard lock(control_->mutex);
    return control_->stopRequested;
}

bool WorkerContext::sleepFor(std::chrono::milliseconds duration) const {
    std::unique_lock lock(control_->mutex);
    return !control_->wake.wait_for(lock, duration, [this] { return control_->stopRequested; });
}

void WorkerContext::handOver(std::function<void()> effect) const {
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

void WorkerHandle::stop() { control_->stop(); }

bool WorkerHandle::stopped() const {
    std::lock_guard lock(control_->mutex);
    return control_->stopRequested;
}

bool WorkerHandle::running() const { return !control_->finished.load(); }

std::shared_ptr<WorkerHandle> Worker::start(QObject* target, Body body) {
    auto control = std::make_shared<WorkerControl>(target);
    std::thread([control, body = std::move(body)] {
        try {
            body(WorkerContext(control));
        } catch (...) {
            // A worker's failure vanishes; its window sees no effect.
        }
        control->finished = true;
    }).detach();
    return std::shared_ptr<WorkerHandle>(new WorkerHandle(control));
}

}  // namespace qz
