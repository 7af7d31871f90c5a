// The worker's hand-off rules: effects reach the target on its thread, never after a stop and
// never after the target is gone; stopping does not wait.
#include "Worker.h"

#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

class TestWorker : public QObject {
    Q_OBJECT

    // Waits for the flag while the event loop stands still, so queued hand-offs stay queued.
    static void waitWithoutEvents(const std::atomic<bool>& flag)
    {
        for (int i = 0; i < 5000 && !flag; ++i)
            std::this_thread::sleep_for(1ms);
        QVERIFY(flag.load());
    }
private slots:
    void handsOverOnTheTargetThread()
    {
        QObject target;
        QThread* seen = nullptr;
        auto handle = qz::Worker::start(&target, [](const qz::WorkerContext& ctx) { ctx.handOver([] {}); });
        Q_UNUSED(handle);
        auto handle2 = qz::Worker::start(&target, [&seen](const qz::WorkerContext& ctx) {
            ctx.handOver([&seen] { seen = QThread::currentThread(); });
        });
        QTRY_VERIFY(seen != nullptr);
        QCOMPARE(seen, QThread::currentThread());
        QTRY_VERIFY(!handle2->running());
    }

    void stoppedWorkerHandsNothingOver()
    {
        QObject target;
        std::atomic<bool> reachedHandOver{false};
        std::atomic<bool> release{false};
        bool effectRan = false;
        auto handle = qz::Worker::start(&target, [&](const qz::WorkerContext& ctx) {
            while (!release)
                std::this_thread::sleep_for(1ms);
            ctx.handOver([&effectRan] { effectRan = true; });
            reachedHandOver = true;
        });
        handle->stop();
        release = true;
        QTRY_VERIFY(reachedHandOver.load());
        QTest::qWait(50);
        QVERIFY(!effectRan);
    }

    void effectQueuedBeforeStopIsDropped()
    {
        QObject target;
        bool effectRan = false;
        std::atomic<bool> queued{false};
        auto handle = qz::Worker::start(&target, [&](const qz::WorkerContext& ctx) {
            ctx.handOver([&effectRan] { effectRan = true; });
            queued = true;
        });
        waitWithoutEvents(queued);
        handle->stop();  // the queued effect has not run yet: the event loop did not turn
        QTest::qWait(50);
        QVERIFY(!effectRan);
    }

    void goneTargetGetsNothing()
    {
        auto* target = new QObject;
        bool effectRan = false;
        std::atomic<bool> queued{false};
        auto handle = qz::Worker::start(target, [&](const qz::WorkerContext& ctx) {
            ctx.handOver([&effectRan] { effectRan = true; });
            queued = true;
        });
        waitWithoutEvents(queued);
        delete target;
        QTest::qWait(50);
        QVERIFY(!effectRan);
    }

    void stopWakesASleepingWorkerWithoutWaiting()
    {
        QObject target;
        std::atomic<bool> sleepResult{true};
        auto handle = qz::Worker::start(&target,
                                        [&](const qz::WorkerContext& ctx) { sleepResult = ctx.sleepFor(60s); });
        handle->stop();
        QVERIFY(handle->stopped());
        QTRY_VERIFY_WITH_TIMEOUT(!handle->running(), 5000);
        QVERIFY(!sleepResult.load());
    }

    void failingBodyEndsQuietly()
    {
        QObject target;
        auto handle = qz::Worker::start(&target,
                                        [](const qz::WorkerContext&) { throw std::runtime_error("no service"); });
        QTRY_VERIFY(!handle->running());
    }

    // The end of the program: every worker is told to stop, and waited for.
    void stopAllEndsEveryWorker()
    {
        QObject target;
        std::atomic<int> ended{0};
        std::vector<std::shared_ptr<qz::WorkerHandle>> handles;
        for (int i = 0; i < 3; ++i)
            handles.push_back(qz::Worker::start(&target, [&ended](const qz::WorkerContext& ctx) {
                ctx.sleepFor(60s);
                ++ended;
            }));
        handles.push_back(qz::Worker::start(&target, [&ended](const qz::WorkerContext& ctx) {
            while (!ctx.stopped())
                std::this_thread::sleep_for(1ms);
            ++ended;
        }));

        QVERIFY(qz::Worker::stopAllAndWait(30s));

        QCOMPARE(ended.load(), 4);
        QCOMPARE(qz::Worker::runningCount(), 0);
        for (const auto& handle : handles)
            QVERIFY(handle->stopped() && !handle->running());
    }

    // A body that does not look at its stop flag (a call on its way) is waited for no longer
    // than the bound, and counted as still running.
    void stopAllWaitsNoLongerThanItsBound()
    {
        QObject target;
        std::atomic<bool> release{false};
        auto handle = qz::Worker::start(&target, [&release](const qz::WorkerContext&) {
            while (!release)
                std::this_thread::sleep_for(1ms);
        });

        QVERIFY(!qz::Worker::stopAllAndWait(50ms));
        QCOMPARE(qz::Worker::runningCount(), 1);
        QVERIFY(handle->running());

        release = true;
        QVERIFY(qz::Worker::stopAllAndWait(30s));
        QCOMPARE(qz::Worker::runningCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestWorker)
#include "TestWorker.moc"
