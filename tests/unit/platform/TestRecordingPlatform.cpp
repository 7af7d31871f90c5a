/*
 * Tests RecordingPlatform, a Platform implementation that logs each request it receives instead of
 * acting on it. Each logged Request carries a kind and a target, plus arguments, a working folder,
 * a window and an on-top flag where those apply. Calls answer with results set beforehand, and
 * foreground checks can be forced to a chosen window or left to the real window state.
 * SetAlwaysOnTop is both logged and applied to the widget, and logging must hold up under calls
 * from several threads. A second part checks how qz::setPlatform and ScopedPlatform swap the
 * process-wide platform and fall back to the native LinuxPlatform.
 */
#include "LinuxPlatform.h"
#include "Platform.h"
#include "RecordingPlatform.h"

#include <QTest>
#include <QThread>
#include <QWidget>

using qz::RecordingPlatform;
using Kind = RecordingPlatform::RequestKind;

class TestRecordingPlatform : public QObject {
    Q_OBJECT

private slots:
    void recordsRequestsInOrder();
    void answersWithConfiguredResults_data();
    void answersWithConfiguredResults();
    void foregroundOverride();
    void alwaysOnTopIsRecordedAndApplied();
    void recordsSoundsFromWorkerThreads();
    void installedPlatformIsUsedUntilRemoved();
};

void TestRecordingPlatform::recordsRequestsInOrder()
{
    RecordingPlatform fake;
    // Each call appends one Request, and they are read back only after all six, so each index
    // matches the order of the calls.
    fake.AcquireSingleInstance("cuixiao777");
    fake.StartProgram("/opt/qvod/QvodPlayer", {"-qvodurl", "qvod://1|A|f.rmvb|"}, "/opt/qvod");
    fake.OpenAddress("http://host:8099/tv.html");
    fake.OpenInInternetExplorer("http://maker.example/");
    fake.PlayWav("/app/sound/clickerx.wav");
    fake.RequestShutdown();

    const QList<RecordingPlatform::Request> requests = fake.Requests();
    QCOMPARE(requests.size(), 6);
    QCOMPARE(requests[0].kind, Kind::SingleInstance);
    QCOMPARE(requests[0].target, QStringLiteral("cuixiao777"));
    QCOMPARE(requests[1].kind, Kind::StartProgram);
    QCOMPARE(requests[1].target, QStringLiteral("/opt/qvod/QvodPlayer"));
    QCOMPARE(requests[1].arguments, (QStringList{"-qvodurl", "qvod://1|A|f.rmvb|"}));
    QCOMPARE(requests[1].workingFolder, QStringLiteral("/opt/qvod"));
    QCOMPARE(requests[2].kind, Kind::OpenAddress);
    QCOMPARE(requests[2].target, QStringLiteral("http://host:8099/tv.html"));
    QCOMPARE(requests[3].kind, Kind::OpenInInternetExplorer);
    QCOMPARE(requests[3].target, QStringLiteral("http://maker.example/"));
    QCOMPARE(requests[4].kind, Kind::PlayWav);
    QCOMPARE(requests[4].target, QStringLiteral("/app/sound/clickerx.wav"));
    QCOMPARE(requests[5].kind, Kind::Shutdown);

    // RequestsOf filters the log by kind; a kind that was never requested gives an empty list.
    QCOMPARE(fake.RequestsOf(Kind::StartProgram).size(), 1);
    QCOMPARE(fake.RequestsOf(Kind::SetAlwaysOnTop).size(), 0);
    fake.ClearRequests();
    QVERIFY(fake.Requests().isEmpty());
}

void TestRecordingPlatform::answersWithConfiguredResults_data()
{
    QTest::addColumn<bool>("result");
    QTest::newRow("succeeding") << true;
    QTest::newRow("failing") << false;
}

void TestRecordingPlatform::answersWithConfiguredResults()
{
    QFETCH(bool, result);

    RecordingPlatform fake;
    // Before any setter runs, every boolean answer is true and FindQvodPlayer returns an empty
    // string.
    QVERIFY(fake.AcquireSingleInstance("x") && fake.StartProgram("p", {}, {}) && fake.OpenAddress("http://a/")
            && fake.OpenInInternetExplorer("http://a/") && fake.RequestShutdown());  // defaults
    QCOMPARE(fake.FindQvodPlayer(), QString());

    fake.SetSingleInstanceResult(result);
    fake.SetStartResult(result);
    fake.SetOpenResult(result);
    fake.SetShutdownResult(result);
    // The failing row sets an empty path, so FindQvodPlayer answers with an empty QString.
    fake.SetQvodPlayerPath(result ? "/usr/bin/QvodPlayer" : "");
    QCOMPARE(fake.AcquireSingleInstance("x"), result);
    QCOMPARE(fake.StartProgram("p", {}, {}), result);
    QCOMPARE(fake.OpenAddress("http://a/"), result);
    QCOMPARE(fake.OpenInInternetExplorer("http://a/"), result);
    QCOMPARE(fake.RequestShutdown(), result);
    QCOMPARE(fake.FindQvodPlayer(), result ? QStringLiteral("/usr/bin/QvodPlayer") : QString());
    // Both FindQvodPlayer calls are counted, the one made with defaults and the one made after
    // configuring.
    QCOMPARE(fake.FindQvodPlayerCalls(), 2);
}

void TestRecordingPlatform::foregroundOverride()
{
    RecordingPlatform fake;
    QWidget chat;
    QWidget other;
    // With no override the real state is asked, and a widget that was never shown is not the
    // foreground window.
    QVERIFY(!fake.IsForegroundWindow(&chat));  // real state: not even shown

    fake.SetForegroundWindow(&chat);
    QVERIFY(fake.IsForegroundWindow(&chat));
    QVERIFY(!fake.IsForegroundWindow(&other));
    QVERIFY(!fake.IsForegroundWindow(nullptr));

    // Setting nullptr leaves chat no longer counted as foreground; only UseRealForegroundWindow
    // goes back to asking the windowing system.
    fake.SetForegroundWindow(nullptr);
    QVERIFY(!fake.IsForegroundWindow(&chat));

    fake.UseRealForegroundWindow();
    chat.show();
    chat.activateWindow();
    // Activation happens asynchronously, so the test waits for it before asking the real state.
    QVERIFY(QTest::qWaitForWindowActive(&chat));
    QVERIFY(fake.IsForegroundWindow(&chat));
    QVERIFY(!fake.IsForegroundWindow(&other));
}

void TestRecordingPlatform::alwaysOnTopIsRecordedAndApplied()
{
    RecordingPlatform fake;
    QWidget player;
    // The object name is what gets logged as the target of SetAlwaysOnTop.
    player.setObjectName("TForm13");
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));

    fake.SetAlwaysOnTop(&player, true);
    QVERIFY(player.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Changing window flags hides a Qt widget, so it must stay visible after the flag is applied.
    QVERIFY(player.isVisible());
    fake.SetAlwaysOnTop(&player, false);
    QVERIFY(!player.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    const QList<RecordingPlatform::Request> calls = fake.RequestsOf(Kind::SetAlwaysOnTop);
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].window.data(), &player);
    QCOMPARE(calls[0].target, QStringLiteral("TForm13"));
    QVERIFY(calls[0].onTop);
    QVERIFY(!calls[1].onTop);
}

void TestRecordingPlatform::recordsSoundsFromWorkerThreads()
{
    RecordingPlatform fake;
    // Four threads each log 200 sounds, 800 in all, while the main thread logs 200 StartProgram
    // requests at the same time.
    constexpr int kThreads = 4;
    constexpr int kSoundsEach = 200;
    QList<QThread*> workers;
    for (int t = 0; t < kThreads; ++t) {
        // fake is captured by reference; it outlives the threads because every one is waited for
        // and deleted before the function returns.
        workers.append(QThread::create([&fake, t] {
            for (int i = 0; i < kSoundsEach; ++i)
                fake.PlayWav(QStringLiteral("chimes-%1-%2.wav").arg(t).arg(i));
        }));
        workers.last()->start();
    }
    for (int i = 0; i < kSoundsEach; ++i)
        fake.StartProgram("p", {QString::number(i)}, {});
    for (QThread* worker : workers) {
        // The 30-second limit turns a stuck worker into a failure instead of a hang.
        QVERIFY(worker->wait(30000));
        delete worker;
    }

    const QList<RecordingPlatform::Request> sounds = fake.RequestsOf(Kind::PlayWav);
    QCOMPARE(sounds.size(), kThreads * kSoundsEach);
    QCOMPARE(fake.RequestsOf(Kind::StartProgram).size(), kSoundsEach);
    QSet<QString> distinct;
    for (const RecordingPlatform::Request& sound : sounds)
        distinct.insert(sound.target);
    // 800 distinct targets among 800 records means no sound was lost, merged or logged twice.
    QCOMPARE(distinct.size(), kThreads * kSoundsEach);
}

void TestRecordingPlatform::installedPlatformIsUsedUntilRemoved()
{
    RecordingPlatform outer;
    RecordingPlatform inner;
    // Nothing is installed yet, so platform() answers with the native LinuxPlatform.
    QVERIFY(dynamic_cast<qz::LinuxPlatform*>(&qz::platform()) != nullptr);  // the native one

    qz::setPlatform(&outer);
    QCOMPARE(&qz::platform(), static_cast<qz::Platform*>(&outer));
    {
        // While scoped exists, inner is the platform; its destruction puts outer back, as the
        // check after the block shows.
        const qz::ScopedPlatform scoped(inner);
        qz::platform().RequestShutdown();
        QCOMPARE(&qz::platform(), static_cast<qz::Platform*>(&inner));
    }
    QCOMPARE(&qz::platform(), static_cast<qz::Platform*>(&outer));
    QCOMPARE(inner.RequestsOf(Kind::Shutdown).size(), 1);
    // The shutdown request went only to inner, so outer logged nothing.
    QVERIFY(outer.Requests().isEmpty());

    // Installing nullptr removes the installed platform and the native one is used again.
    qz::setPlatform(nullptr);
    QVERIFY(dynamic_cast<qz::LinuxPlatform*>(&qz::platform()) != nullptr);
}

// Widgets are created here, so the main needs a full GUI application.
QTEST_MAIN(TestRecordingPlatform)
#include "TestRecordingPlatform.moc"
