// The heartbeat's rhythm: the first call at once, then one per interval, none after a stop;
// failures neither stop it nor escape it.
#include "HeartbeatWorker.h"

#include <QTest>

#include <atomic>

using namespace std::chrono_literals;
using qz::HeartbeatWorker;

namespace {

struct Counter {
    std::atomic<int> beats{0};
    std::atomic<int> made{0};
    QString userName;  // written once, by the worker, before the first beat

    HeartbeatWorker::MakeBeat maker(bool failingBeats = false)
    {
        return [this, failingBeats](const QString& name) -> HeartbeatWorker::Beat {
            userName = name;
            ++made;
            return [this, failingBeats]() -> QString {
                ++beats;
                if (failingBeats)
                    throw std::runtime_error("service down");
                return QStringLiteral("在线");
            };
        };
    }
};

}  // namespace

class TestHeartbeatWorker : public QObject {
    Q_OBJECT
private slots:
    void firstBeatAtOnce()
    {
        QObject target;
        Counter counter;
        // An hour between beats: only an immediate first beat can be seen.
        auto handle = HeartbeatWorker::start(&target, QStringLiteral("cuixiao01"), counter.maker(), 1h);
        QTRY_COMPARE(counter.beats.load(), 1);
        QCOMPARE(counter.made.load(), 1);
        QCOMPARE(counter.userName, QStringLiteral("cuixiao01"));
        handle->stop();
        QTRY_VERIFY(!handle->running());
        QCOMPARE(counter.beats.load(), 1);
    }

    void beatsRepeatUntilStopped_data()
    {
        QTest::addColumn<bool>("failingBeats");
        QTest::newRow("answered beats") << false;
        QTest::newRow("failing beats go on") << true;
    }
    void beatsRepeatUntilStopped()
    {
        QFETCH(bool, failingBeats);
        QObject target;
        Counter counter;
        auto handle = HeartbeatWorker::start(&target, QStringLiteral("u"), counter.maker(failingBeats), 5ms);
        QTRY_VERIFY(counter.beats.load() >= 3);
        QCOMPARE(counter.made.load(), 1);  // one proxy for the whole run
        handle->stop();
        QTRY_VERIFY(!handle->running());
        const int afterStop = counter.beats.load();
        QTest::qWait(50);
        QCOMPARE(counter.beats.load(), afterStop);
    }

    void noBeatWithoutAProxy()
    {
        QObject target;
        std::atomic<int> beats{0};
        auto handle = HeartbeatWorker::start(
            &target, QStringLiteral("u"),
            [&](const QString&) -> HeartbeatWorker::Beat {
                throw std::runtime_error("no proxy");
                return [&] {
                    ++beats;
                    return QString();
                };
            },
            5ms);
        QTRY_VERIFY(!handle->running());
        QCOMPARE(beats.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestHeartbeatWorker)
#include "TestHeartbeatWorker.moc"
