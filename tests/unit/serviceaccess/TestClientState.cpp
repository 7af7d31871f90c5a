// ClientState read and written from several threads: every read sees whole values, and a
// snapshot sees the fields of one write together.
#include "ClientState.h"

#include <QtTest>

#include <atomic>
#include <thread>

using qz::ClientState;

class TestClientState : public QObject {
    Q_OBJECT

private slots:
    void fieldsKeepWhatWasWritten();
    void snapshotIsNeverTorn();
};

void TestClientState::fieldsKeepWhatWasWritten()
{
    ClientState state;
    QVERIFY(state.userName().isEmpty());
    QVERIFY(state.playHost().isEmpty());
    state.setCredentials(QStringLiteral("张三"), QStringLiteral("secret"));
    state.setPlayHosts({QStringLiteral("http://a/play"), QStringLiteral("http://b/play")},
                       QStringLiteral("http://a/play"));
    state.setPassword(QStringLiteral("changed"));
    const ClientState::Snapshot s = state.snapshot();
    QCOMPARE(s.userName, QStringLiteral("张三"));
    QCOMPARE(s.password, QStringLiteral("changed"));
    QCOMPARE(s.playHostList, (QStringList{QStringLiteral("http://a/play"), QStringLiteral("http://b/play")}));
    QCOMPARE(s.playHost, QStringLiteral("http://a/play"));
    QCOMPARE(state.playHostList(), s.playHostList);
}

void TestClientState::snapshotIsNeverTorn()
{
    // A writer keeps replacing the host list and the host drawn from it, as the version worker
    // does, while readers take snapshots, as play dispatch does.
    ClientState state;
    state.setPlayHosts({QStringLiteral("http://h0/play")}, QStringLiteral("http://h0/play"));
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread writer([&] {
        for (int i = 1; i <= 20000; ++i) {
            const QString host = QStringLiteral("http://h%1/play").arg(i);
            state.setPlayHosts({host, QStringLiteral("http://spare/play")}, host);
            state.setCredentials(QStringLiteral("u%1").arg(i), QStringLiteral("p%1").arg(i));
        }
        done = true;
    });
    auto reader = [&] {
        while (!done) {
            const ClientState::Snapshot s = state.snapshot();
            if (s.playHostList.value(0) != s.playHost)
                ++torn;
            if (s.userName.mid(1) != s.password.mid(1))
                ++torn;
        }
    };
    std::thread r1(reader);
    std::thread r2(reader);
    writer.join();
    r1.join();
    r2.join();
    QCOMPARE(torn.load(), 0);
}

QTEST_GUILESS_MAIN(TestClientState)
#include "TestClientState.moc"
