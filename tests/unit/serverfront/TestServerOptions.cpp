// qzserver's command line: defaults, listen addresses, play hosts, the session lifetime, and the
// play host it offers by itself.
#include "app/ServerOptions.h"

#include <QtTest>

using qz::server::ServerOptions;

class TestServerOptions : public QObject {
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void sessionLifetime_data();
    void sessionLifetime();
    void defaultDatabaseFollowsXdgDataHome();
    void ownPlayHost_data();
    void ownPlayHost();
};

void TestServerOptions::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QStringList>("playHosts");
    QTest::addColumn<bool>("seed");

    QTest::newRow("defaults: loopback only") << QStringList{} << "127.0.0.1" << 8099 << QStringList{} << false;
    // Port 0 is accepted, which lets the system pick a free port.
    QTest::newRow("ephemeral port") << QStringList{"--listen", "127.0.0.1:0"} << "127.0.0.1" << 0 << QStringList{}
                                    << false;
    QTest::newRow("all interfaces when asked")
        << QStringList{"--listen", "0.0.0.0:80"} << "0.0.0.0" << 80 << QStringList{} << false;
    // An IPv6 host is written in brackets, and listenHost keeps it without them.
    QTest::newRow("IPv6 in brackets") << QStringList{"--listen", "[::1]:8099"} << "::1" << 8099 << QStringList{}
                                      << false;
    // --play-host may be repeated, and the hosts keep the order they were given in.
    QTest::newRow("play hosts in order, demo seeding")
        << QStringList{"--play-host", "http://a.example/play", "--play-host", "https://b.example/p", "--seed-demo"}
        << "127.0.0.1" << 8099 << QStringList{"http://a.example/play", "https://b.example/p"} << true;
}

void TestServerOptions::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QStringList, playHosts);
    QFETCH(bool, seed);
    // parse expects the program name first, as in argv, and returns either ServerOptions or
    // ServerOptions::Error.
    const auto parsed = ServerOptions::parse(QStringList{QStringLiteral("qzserver")} + arguments);
    QVERIFY(std::holds_alternative<ServerOptions>(parsed));
    const ServerOptions& options = std::get<ServerOptions>(parsed);
    QCOMPARE(QString::fromStdString(options.front.listenHost), host);
    QCOMPARE(options.front.listenPort, port);
    QStringList hosts;
    for (const std::string& h : options.playHosts)
        hosts << QString::fromStdString(h);
    QCOMPARE(hosts, playHosts);
    QCOMPARE(options.seedDemo, seed);
    // A database path is filled in even when none is given.
    QVERIFY(!options.databasePath.empty());
}

void TestServerOptions::sessionLifetime_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("seconds");  // 0: the service's default; -1: refused

    // If the option is not given, sessionLifetime stays empty; 1 to 86400 seconds are accepted,
    // while 0, negative values, values over 86400 and values with a unit are refused.
    QTest::newRow("not given") << QStringList{} << 0;
    QTest::newRow("shortest") << QStringList{"--session-lifetime", "1"} << 1;
    QTest::newRow("a day") << QStringList{"--session-lifetime", "86400"} << 86400;
    QTest::newRow("zero") << QStringList{"--session-lifetime", "0"} << -1;
    QTest::newRow("negative") << QStringList{"--session-lifetime", "-5"} << -1;
    QTest::newRow("over a day") << QStringList{"--session-lifetime", "86401"} << -1;
    QTest::newRow("with a unit") << QStringList{"--session-lifetime", "10m"} << -1;
}

void TestServerOptions::sessionLifetime()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, seconds);
    const auto parsed = ServerOptions::parse(QStringList{QStringLiteral("qzserver")} + arguments);
    if (seconds < 0) {
        const auto* error = std::get_if<ServerOptions::Error>(&parsed);
        QVERIFY(error);
        // The error message names the option that was refused.
        QVERIFY(QString::fromStdString(error->message).contains("--session-lifetime"));
        return;
    }
    QVERIFY(std::holds_alternative<ServerOptions>(parsed));
    const auto& lifetime = std::get<ServerOptions>(parsed).sessionLifetime;
    // An empty optional means the service's default lifetime is used.
    QCOMPARE(lifetime.has_value(), seconds > 0);
    if (lifetime)
        QCOMPARE(qint64(lifetime->count()), qint64(seconds));
}

void TestServerOptions::defaultDatabaseFollowsXdgDataHome()
{
    QTemporaryDir dir;
    // With XDG_DATA_HOME pointing to the temporary directory, the default path is that directory
    // plus /qzserver/qzserver.db; the variable is unset again after the check.
    qputenv("XDG_DATA_HOME", dir.path().toUtf8());
    QCOMPARE(QString::fromStdString(ServerOptions::defaultDatabasePath()), dir.path() + "/qzserver/qzserver.db");
    qunsetenv("XDG_DATA_HOME");
}

void TestServerOptions::ownPlayHost_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    // ownPlayHost replaces the listen port 0 with the bound port it is given (43210) and adds
    // /play.
    QTest::newRow("listening address and bound port")
        << QStringList{"--listen", "127.0.0.1:0"} << "http://127.0.0.1:43210/play";
    // A public URL takes the place of the listen address; its trailing slash is not doubled, so
    // "…8099/" becomes "…8099/play".
    QTest::newRow("public URL") << QStringList{"--public-url", "http://films.example.com:8099/"}
                                << "http://films.example.com:8099/play";
    QTest::newRow("wildcard is no address to give out")
        << QStringList{"--listen", "0.0.0.0:0"} << "http://127.0.0.1:43210/play";
    // An IPv6 host gets its brackets back inside the URL.
    QTest::newRow("IPv6") << QStringList{"--listen", "[::1]:0"} << "http://[::1]:43210/play";
}

void TestServerOptions::ownPlayHost()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const auto parsed = ServerOptions::parse(QStringList{QStringLiteral("qzserver")} + arguments);
    QVERIFY(std::holds_alternative<ServerOptions>(parsed));
    QCOMPARE(QString::fromStdString(std::get<ServerOptions>(parsed).ownPlayHost(43210)), expected);
}

QTEST_GUILESS_MAIN(TestServerOptions)
#include "TestServerOptions.moc"
