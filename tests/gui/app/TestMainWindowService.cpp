// The main window against the service: the version worker's effects and the update button's
// questions for chosen newest versions (the service's operations in this process), the
// heartbeat's calls and the sign-off when the program is left (a qzserver process).
#include "AppFixture.h"

#include "AllForms.h"
#include "HeartbeatWorker.h"
#include "InProcessService.h"
#include "ServerProcess.h"
#include "TestWaits.h"
#include "TextForms.h"
#include "Worker.h"

#include "core/ReplyTexts.h"
#include "qzconfig.h"

#include <QLabel>
#include <QMutex>
#include <QTest>

using qz::HeartbeatWorker;
using qz::RecordingPlatform;
using qz::ServiceProxy;
using qz::TForm1;
using qz::test::AppFixture;
using qz::test::kServerWait;
using qz::test::ServerProcess;

namespace {

// The heartbeat's reply for a live sign-in. kNotSignedIn comes from the server's own reply texts,
// so these expectations follow the server.
const QString kOnline = QStringLiteral("在线");
const QString kNotSignedIn = QString::fromUtf8(qz::server::reply::kNotSignedIn);

// A registered account, signed in from this process's address.
bool signIn(const QString& name, const QString& password)
{
    // The registration result is ignored, so the helper works whether or not the account already
    // exists. Success is read from the sign-in reply containing one character.
    ServiceProxy proxy;
    proxy.userReg(name, password, QStringLiteral("safecode01"), QString());
    return proxy.UserLogin(name, password, QStringLiteral(QZ_CLIENT_VERSION)).contains(QStringLiteral("功"));
}

// One upstatus call for the name; its reply tells whether the service still holds that sign-in.
QString heartbeatReply(const QString& name)
{
    return ServiceProxy().upstatus(name, QString(), QString());
}

}  // namespace

// Two kinds of service: a qzserver process started per test by startServer, and an
// InProcessService built inside a test when the newest version or the play hosts must be chosen.
class TestMainWindowService : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> app_;
    std::unique_ptr<ServerProcess> server_;

    // --seed-demo always comes first, followed by any extra arguments.
    void startServer(const QStringList& arguments = {})
    {
        server_ = std::make_unique<ServerProcess>();
        QVERIFY2(server_->start(QStringList{QStringLiteral("--seed-demo")} + arguments),
                 qPrintable(server_->errorText()));
    }

private slots:
    void init() { app_ = std::make_unique<AppFixture>(); }
    // The app is torn down before the server, so the window's workers stop while the service still
    // answers.
    void cleanup()
    {
        app_.reset();
        server_.reset();
    }

    void versionWorkerDrawsAPlayHostOnce()
    {
        startServer();
        app_->createSignedIn();
        TForm1* main = app_->main();
        main->show();
        QTRY_VERIFY_WITH_TIMEOUT(!qz::clientState().playHostList().isEmpty(), kServerWait);
        // The client's host list must match the service's play-URL reply line for line.
        const QStringList hosts = qz::SplitLines(ServiceProxy().getplayurl());
        QCOMPARE(qz::clientState().playHostList(), hosts);
        QVERIFY(hosts.size() >= 2);
        // The drawn host comes from every line but the last.
        QVERIFY(hosts.mid(0, hosts.size() - 1).contains(qz::clientState().playHost()));
        // Waiting for the worker to finish makes the link's state final before it is checked.
        QTRY_VERIFY_WITH_TIMEOUT(!main->versionWorker()->running(), kServerWait);
        QVERIFY(main->findChild<QLabel*>(QStringLiteral("Label16"))->isHidden());  // 3.073 is the newest
    }

    // Hiding and showing again keeps the same version worker but replaces the heartbeat. The old
    // worker is marked stopped at once and finishes running soon after.
    void showingAgainRestartsTheHeartbeatOnly()
    {
        startServer();
        app_->createSignedIn();
        TForm1* main = app_->main();
        main->show();
        const auto version = main->versionWorker();
        const auto firstHeartbeat = main->heartbeatWorker();
        QVERIFY(version && firstHeartbeat);
        main->Image14Click();
        main->N3Click();
        QCOMPARE(main->versionWorker(), version);
        QVERIFY(main->heartbeatWorker() != firstHeartbeat);
        QVERIFY(firstHeartbeat->stopped());
        QTRY_VERIFY_WITH_TIMEOUT(!firstHeartbeat->running(), kServerWait);
        QVERIFY(!main->heartbeatWorker()->stopped());
    }

    void heartbeatCallsTheServiceAtOnce_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("online");
        QTest::newRow("a live sign-in is renewed") << true << true;
        QTest::newRow("no sign-in, nothing to renew") << false << false;
    }
    // The period is one hour, so within the wait only the immediate beat can happen; one reply
    // proves the worker beats at start.
    void heartbeatCallsTheServiceAtOnce()
    {
        QFETCH(bool, signedIn);
        startServer();
        const QString name = QStringLiteral("beatuser01");
        if (signedIn)
            QVERIFY(signIn(name, QStringLiteral("secret01")));
        QObject target;
        QMutex mutex;
        QStringList replies;
        auto handle = HeartbeatWorker::start(
            &target, name,
            [&](const QString& userName) -> HeartbeatWorker::Beat {
                HeartbeatWorker::Beat beat = HeartbeatWorker::serviceBeat(userName);
                return [&, beat] {
                    const QString reply = beat();
                    QMutexLocker lock(&mutex);
                    replies << reply;
                    return reply;
                };
            },
            std::chrono::hours(1));
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                QMutexLocker lock(&mutex);
                return !replies.isEmpty();
            }(),
            kServerWait);
        // The worker is stopped before the list is read, so no later reply can slip in.
        handle->stop();
        QMutexLocker lock(&mutex);
        QCOMPARE(replies.size(), 1);
        QFETCH(bool, online);
        QCOMPARE(replies.first(), online ? kOnline : kNotSignedIn);
    }

    // The link shows only for a numerically newer version. A second host with a javascript: or
    // file: scheme makes the whole list ignored, which leaves the play host empty.
    void updateLinkFollowsTheNewestVersion_data()
    {
        QTest::addColumn<QString>("newest");
        QTest::addColumn<QString>("secondHost");
        QTest::addColumn<bool>("linkShown");
        QTest::addColumn<bool>("hostsFetched");
        const QString web = QStringLiteral("http://h2.example/play");
        QTest::newRow("3.1 is newer than 3.073") << "3.1" << web << true << true;
        QTest::newRow("3.073 is this version") << "3.073" << web << false << true;
        QTest::newRow("3.0 is older") << "3.0" << web << false << true;
        QTest::newRow("no number: no newer version, hosts still fetched") << "beta" << web << false << true;
        QTest::newRow("javascript: host: the list is ignored")
            << "3.073"
            << "javascript:alert(document.title+1)//" << false << false;
        QTest::newRow("file: host: the list is ignored") << "3.073"
                                                         << "file:///etc/passwd#" << false << false;
    }
    void updateLinkFollowsTheNewestVersion()
    {
        QFETCH(QString, newest);
        QFETCH(QString, secondHost);
        QFETCH(bool, linkShown);
        QFETCH(bool, hostsFetched);
        qz::server::ServiceConfig config;
        config.newestVersion = newest.toStdString();
        config.playHosts = {"http://h1.example/play", secondHost.toStdString()};
        // The in-process service becomes every ServiceProxy's default address, so the window's
        // workers reach it; it stops when this test function ends.
        qz::test::InProcessService service(std::move(config));
        app_->createSignedIn();
        TForm1* main = app_->main();
        main->show();
        QTRY_VERIFY_WITH_TIMEOUT(!main->versionWorker()->running(), kServerWait);
        QCoreApplication::processEvents();  // the hand-over to the window
        QCOMPARE(main->findChild<QLabel*>(QStringLiteral("Label16"))->isVisible(), linkShown);
        QCOMPARE(!qz::clientState().playHostList().isEmpty(), hostsFetched);
        if (hostsFetched) {
            // Three lines: the two hosts and the first again; the last is never drawn.
            QCOMPARE(qz::clientState().playHostList().size(), 3);
            QVERIFY(qz::clientState().playHost() == "http://h1.example/play"
                    || qz::clientState().playHost() == "http://h2.example/play");
        } else {
            QVERIFY(qz::clientState().playHost().isEmpty());
        }
    }

    void updateButtonAsksAboutANewerVersion_data()
    {
        QTest::addColumn<QString>("newest");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("started");
        // The question names the current version and the newest one. Only a newer version asks;
        // the others just report that there is none.
        const QString question = QStringLiteral("当前:3.073 => 最新:3.08\n\n是否立即更新？");
        QTest::newRow("newer, yes") << "3.08" << true << question << "发现新版" << true;
        QTest::newRow("newer, no") << "3.08" << false << question << "发现新版" << false;
        QTest::newRow("same") << "3.073" << true << "未发现新版本"
                              << "翠鸮快映" << false;
        QTest::newRow("older") << "3.0" << true << "未发现新版本"
                               << "翠鸮快映" << false;
    }
    void updateButtonAsksAboutANewerVersion()
    {
        QFETCH(QString, newest);
        QFETCH(bool, yes);
        QFETCH(bool, started);
        qz::server::ServiceConfig config;
        config.newestVersion = newest.toStdString();
        qz::test::InProcessService service(std::move(config));
        app_->createSignedIn();
        // The answer is queued before the click. The same and older rows queue yes too, but their
        // box asks nothing and no program starts.
        app_->dialogs.answers << yes;
        app_->main()->Image11Click();
        QCOMPARE(app_->dialogs.boxes.size(), 1);
        QTEST(app_->dialogs.boxes.first().text, "text");
        QTEST(app_->dialogs.boxes.first().caption, "caption");
        const auto starts = app_->platform.RequestsOf(RecordingPlatform::RequestKind::StartProgram);
        QCOMPARE(starts.size(), started ? 1 : 0);
        if (started) {
            QCOMPARE(starts.first().target, qz::appPath(QStringLiteral("AutoUpdate.exe")));
            QCOMPARE(starts.first().workingFolder, qz::appDir());
        }
    }

    // The sign-in is made from this process, so the heartbeat check sees it online. Leaving with
    // yes must end the sign-in on the server and drop the heartbeat worker.
    void leavingSignsOff()
    {
        startServer();
        const QString name = QStringLiteral("cuixiao01");
        QVERIFY(signIn(name, QStringLiteral("secret01")));
        app_->createSignedIn(name, QStringLiteral("secret01"));
        TForm1* main = app_->main();
        main->show();
        QCOMPARE(heartbeatReply(name), kOnline);
        app_->dialogs.answers << true;
        main->N2Click();
        QCOMPARE(heartbeatReply(name), kNotSignedIn);
        QVERIFY(!main->heartbeatWorker());
    }
};

QTEST_MAIN(TestMainWindowService)
#include "TestMainWindowService.moc"
