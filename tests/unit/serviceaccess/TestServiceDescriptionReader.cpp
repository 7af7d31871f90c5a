// Finding the address of one port of one service in a WSDL 1.1 document, whole or in pieces.
#include "ServiceDescriptionReader.h"

#include <QtTest>

using qz::ServiceDescriptionReader;

namespace {

// Wraps service elements in a definitions root with WSDL as the default namespace and soap bound
// to the SOAP 1.1 binding namespace. rootExtras adds more declarations to the root.
QByteArray wsdl(const QByteArray& services, const QByteArray& rootExtras = {})
{
    return "<?xml version=\"1.0\"?>\n<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\""
           " xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" xmlns:tns=\"urn:x\" "
           + rootExtras + ">" + services + "</definitions>";
}

QByteArray service(const QByteArray& name, const QByteArray& ports)
{
    return "<service name=\"" + name + "\">" + ports + "</service>";
}

QByteArray port(const QByteArray& name, const QByteArray& location)
{
    // The port carries a SOAP 1.1 address element with the given location.
    return "<port name=\"" + name + "\" binding=\"tns:b\"><soap:address location=\"" + location + "\"/></port>";
}

}  // namespace

class TestServiceDescriptionReader : public QObject {
    Q_OBJECT

private slots:
    void portAddress_data();
    void portAddress();
    void inPieces_data();
    void inPieces();
};

void TestServiceDescriptionReader::portAddress_data()
{
    QTest::addColumn<QByteArray>("document");
    QTest::addColumn<QString>("expected");  // empty: nothing found

    // The matching port. Other rows surround it with near misses.
    const QByteArray ours = port("IqzServicePort", "http://a:8099/qzService.dll/soap/IqzService");
    QTest::newRow("the port of the service")
        << wsdl(service("IqzServiceservice", ours)) << "http://a:8099/qzService.dll/soap/IqzService";
    // A port with the right name under another service, and another port under the right service,
    // are both passed over.
    QTest::newRow("among other services and ports")
        << wsdl(service("Other", port("IqzServicePort", "http://wrong/1"))
                + service("IqzServiceservice", port("OtherPort", "http://wrong/2") + ours))
        << "http://a:8099/qzService.dll/soap/IqzService";
    // The prefixes differ from the helper's, but the namespace URIs are the same, so the port is
    // still found.
    QTest::newRow("prefixed WSDL elements")
        << QByteArray("<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\""
                      " xmlns:s=\"http://schemas.xmlsoap.org/wsdl/soap/\"><wsdl:service name=\"IqzServiceservice\">"
                      "<wsdl:port name=\"IqzServicePort\" binding=\"b\"><s:address location=\"http://p/x\"/>"
                      "</wsdl:port></wsdl:service></wsdl:definitions>")
        << "http://p/x";
    QTest::newRow("address with Chinese")
        << wsdl(service("IqzServiceservice", port("IqzServicePort", "http://影视.example/服务")))
        << "http://影视.example/服务";
    // The &amp; entity in the attribute comes back as a plain &.
    QTest::newRow("escaped address") << wsdl(
        service("IqzServiceservice", port("IqzServicePort", "http://h/a?b=1&amp;c=2")))
                                     << "http://h/a?b=1&c=2";
    // Each of these three rows lacks the exact service and port pair, so nothing is found.
    QTest::newRow("port under another service only") << wsdl(service("Other", ours)) << "";
    QTest::newRow("service without the port") << wsdl(service("IqzServiceservice", port("Other", "http://x"))) << "";
    QTest::newRow("names compare exactly") << wsdl(service("iqzserviceservice", ours)) << "";
    // A soap12 address is in another namespace and does not count.
    QTest::newRow("SOAP 1.2 address only")
        << wsdl(service("IqzServiceservice",
                        "<port name=\"IqzServicePort\" binding=\"b\"><soap12:address location=\"http://x\"/></port>"),
                "xmlns:soap12=\"http://schemas.xmlsoap.org/wsdl/soap12/\"")
        << "";
    // An empty location counts as not found.
    QTest::newRow("empty address") << wsdl(service("IqzServiceservice", port("IqzServicePort", ""))) << "";
    // The same names in no namespace do not match.
    QTest::newRow("not WSDL elements") << QByteArray(
        "<definitions><service name=\"IqzServiceservice\"><port name=\"IqzServicePort\">"
        "<address location=\"http://x\"/></port></service></definitions>")
                                       << "";
    // Cut versions of one document. A cut after the address element still gives the address, even
    // with garbage appended, while a cut before it gives nothing.
    const QByteArray whole = wsdl(service("IqzServiceservice", ours));
    QTest::newRow("cut before the address") << whole.left(whole.indexOf("<soap:address")) << "";
    QTest::newRow("cut after the address")
        << whole.left(whole.indexOf("</port>")) << "http://a:8099/qzService.dll/soap/IqzService";
    QTest::newRow("not XML after the address") << whole.left(whole.indexOf("</port>")) + "</port><<&& garbage"
                                               << "http://a:8099/qzService.dll/soap/IqzService";
    QTest::newRow("not XML") << QByteArray("<html><body>503 Service Unavailable") << "";
    QTest::newRow("empty") << QByteArray() << "";
}

void TestServiceDescriptionReader::portAddress()
{
    QFETCH(QByteArray, document);
    QFETCH(QString, expected);
    const std::optional<QString> address = ServiceDescriptionReader::portAddress(document,
                                                                                 QStringLiteral("IqzServiceservice"),
                                                                                 QStringLiteral("IqzServicePort"));
    // A row with an empty expected text expects no value.
    QCOMPARE(address.has_value(), !expected.isEmpty());
    if (address)
        QCOMPARE(*address, expected);
}

void TestServiceDescriptionReader::inPieces_data()
{
    // The same rows are used again, here fed in chunks.
    portAddress_data();
}

void TestServiceDescriptionReader::inPieces()
{
    // As it arrives from the network: split anywhere, even inside a character.
    QFETCH(QByteArray, document);
    QFETCH(QString, expected);
    // Chunk sizes 1, 7 and 64 bytes. At size 1, every multi-byte UTF-8 character of the Chinese
    // row is split.
    for (const int size : {1, 7, 64}) {
        ServiceDescriptionReader reader(QStringLiteral("IqzServiceservice"), QStringLiteral("IqzServicePort"));
        // Feeding stops once the reader is settled, so bytes after the answer, such as the garbage
        // row, may never reach it. The last chunk is cut to what is left: 15 bytes at size 7 go in
        // as 7, 7 and 1.
        for (qsizetype at = 0; at < document.size() && !reader.settled(); at += size)
            reader.addData(QByteArrayView(document.constData() + at, std::min<qsizetype>(size, document.size() - at)));
        const std::optional<QString> address = reader.address();
        QCOMPARE(address.has_value(), !expected.isEmpty());
        if (address) {
            QCOMPARE(*address, expected);
            // A found address must also leave the reader settled.
            QVERIFY(reader.settled());
        }
    }
}

QTEST_GUILESS_MAIN(TestServiceDescriptionReader)
#include "TestServiceDescriptionReader.moc"
