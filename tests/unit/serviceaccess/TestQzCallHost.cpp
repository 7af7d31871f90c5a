// qzcall's --host: host names and address literals, with and without a port.
#include "QzCall.h"
#include "ServiceProxy.h"

#include <QtTest>

// Table-driven check of QzCall::parseHost with a default port of 8099.
class TestQzCallHost : public QObject {
    Q_OBJECT

private slots:
    void parseHost_data();
    void parseHost();
};

void TestQzCallHost::parseHost_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("host");  // empty: refused
    QTest::addColumn<int>("port");

    QTest::newRow("name only") << "qz.example.org"
                               << "qz.example.org" << 8099;
    QTest::newRow("name and port") << "qz.example.org:80"
                                   << "qz.example.org" << 80;
    QTest::newRow("IPv4 and port") << "127.0.0.1:40000"
                                   << "127.0.0.1" << 40000;
    // An IPv6 literal goes in brackets, which are dropped from the host. Without a port, 8099 is
    // used.
    QTest::newRow("IPv6 in brackets") << "[::1]"
                                      << "::1" << 8099;
    QTest::newRow("IPv6 and port") << "[fe80::1]:9000"
                                   << "fe80::1" << 9000;
    // Without brackets, an IPv6 literal is refused.
    QTest::newRow("bare IPv6") << "::1"
                               << "" << 0;
    QTest::newRow("empty port") << "host:"
                                << "" << 0;
    QTest::newRow("port zero") << "host:0"
                               << "" << 0;
    // 65536 is one above the largest port, so it is refused like port zero.
    QTest::newRow("port too big") << "host:65536"
                                  << "" << 0;
    QTest::newRow("port not a number") << "host:http"
                                       << "" << 0;
    QTest::newRow("unclosed bracket") << "[::1:80"
                                      << "" << 0;
    // Only a colon and a port may follow the closing bracket.
    QTest::newRow("junk after bracket") << "[::1]x"
                                        << "" << 0;
    QTest::newRow("empty") << ""
                           << "" << 0;
}

void TestQzCallHost::parseHost()
{
    QFETCH(QString, text);
    QFETCH(QString, host);
    QFETCH(int, port);
    const std::optional<qz::ServiceAddress> address = qz::QzCall::parseHost(text, 8099);
    // A row whose expected host is empty expects no value at all.
    QCOMPARE(address.has_value(), !host.isEmpty());
    if (address) {
        QCOMPARE(address->host, host);
        QCOMPARE(address->port, port);
    }
}

QTEST_GUILESS_MAIN(TestQzCallHost)
#include "TestQzCallHost.moc"
