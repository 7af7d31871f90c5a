// The HTTP/SOAP front of qzserver over stand-in operations, spoken to byte for byte: pages,
// description, play pages, calls, bad requests, kept connections, slow clients, many clients,
// the request log.
#include "EchoOperations.h"
#include "FrontRunner.h"
#include "RawHttp.h"
#include "ServiceDescriptionReader.h"
#include "TestWaits.h"

#include <QElapsedTimer>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QtTest>

#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using qz::test::kServerWait;

namespace {

const QByteArray kEndpoint = "/qzService.dll/soap/IqzService";
const QByteArray kDescription = "/qzService.dll/wsdl/IqzService";

bool isValidUtf8(const QByteArray& bytes)
{
    // The whole buffer is decoded, and hasError reports any malformed sequence. The decoded text
    // itself is thrown away.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

QByteArray search2Call(const QByteArray& keyword, const QByteArray& user, const QByteArray& password)
{
    // The arguments go in verbatim with no escaping, so callers pass text already XML-escaped,
    // such as "&amp;" in callCarriesArgumentsAndPeer.
    return soapEnvelope("<ns:search2><SKeyWord>" + keyword + "</SKeyWord><uName>" + user + "</uName><uPass>" + password
                        + "</uPass></ns:search2>");
}

// The text of the first element named `name` in `xml`.
QString elementText(const QByteArray& xml, const QString& name)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        // Elements are matched by local name, so "return" or "faultcode" is found whatever its
        // prefix. readElementText expands the standard entities. If no element matches, an empty
        // QString comes back.
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == name)
            return reader.readElementText();
    }
    return {};
}

// A connection to the front that stays open across requests.
class Connection {
public:
    explicit Connection(int port)
    {
        socket_.connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        // The result of the wait is ignored. A failed connection shows up later as a failed
        // exchange.
        socket_.waitForConnected(kServerWait);
    }
    RawResponse exchange(const QByteArray& request)
    {
        socket_.write(request);
        socket_.waitForBytesWritten(kServerWait);
        // Exactly one response is read, and the socket is left open for the next exchange.
        return readResponse(socket_);
    }
    // Whether the server has closed the connection, waiting up to `timeoutMs` for it.
    bool closedByServer(int timeoutMs = kServerWait)
    {
        // Only a socket that is still connected is waited on; one already closed is reported at
        // once.
        if (socket_.state() == QAbstractSocket::ConnectedState)
            socket_.waitForDisconnected(timeoutMs);
        return socket_.state() == QAbstractSocket::UnconnectedState;
    }

private:
    QTcpSocket socket_;
};

// Time-outs far beyond any wait here: a connection that ends while a test waits ended because
// the front chose to end it, not because it sat idle.
qz::server::FrontSettings withoutIdleDrop()
{
    qz::server::FrontSettings settings;
    // Both time-outs are 600 seconds, far beyond any wait in these tests.
    settings.receiveTimeoutSeconds = 600;
    settings.transferTimeoutSeconds = 600;
    return settings;
}

// A GET that leaves the connection open (HTTP/1.1 keeps it unless told otherwise).
QByteArray keptGet(const QByteArray& target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

bool saysKeepAlive(const RawResponse& response)
{
    // The value is lower-cased first, so "Keep-Alive" also counts.
    return response.header("Connection").toLower() == "keep-alive";
}

// Redirects this process's standard error into a file while alive.
class StderrCapture {
public:
    StderrCapture()
    {
        file_.open();
        // Pending stderr output is flushed before redirecting, so nothing written earlier lands in
        // the file. dup keeps the original descriptor so that restore can put it back.
        fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(file_.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }
    QByteArray finish()
    {
        restore();
        // The file is read from its start, where the first captured byte was written.
        file_.seek(0);
        return file_.readAll();
    }

private:
    void restore()
    {
        // saved_ set to -1 makes restore run once only: finish restores, and the destructor then
        // does nothing.
        if (saved_ < 0)
            return;
        fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }
    QTemporaryFile file_;
    int saved_ = -1;
};

// What a front that logs its requests writes to standard error while `exchanges` talks to it
// on `port`.
QByteArray requestLogOf(const std::function<void(int port)>& exchanges)
{
    EchoOperations ops;
    // The capture is made before the front and outlives it, so every line the front writes lands
    // in the file.
    StderrCapture capture;
    {
        qz::server::FrontSettings settings;
        settings.listenPort = 0;
        settings.logRequests = true;
        qz::server::ServiceFront front(ops, settings);
        // bind comes before the serving thread so that the port is known. stop and join happen
        // inside the scope, before finish, so no log line can arrive after the capture ends.
        const int port = front.bind();
        std::thread serving([&] { front.run(); });
        exchanges(port);
        front.stop();
        serving.join();
    }
    return capture.finish();
}

}  // namespace

class TestServiceFront : public QObject {
    Q_OBJECT

private slots:
    void staticPages_data();
    void staticPages();
    void descriptionAddress_data();
    void descriptionAddress();
    void pageRouting_data();
    void pageRouting();
    void callCarriesArgumentsAndPeer();
    void badRequestsAreAnsweredAndServingGoesOn_data();
    void badRequestsAreAnsweredAndServingGoesOn();
    void entitiesAreNotExpanded();
    void stalledClientIsDropped();
    void keepAliveAnswer_data();
    void keepAliveAnswer();
    void descriptionThenCallOnOneConnection();
    void requestLimitEndsConnection_data();
    void requestLimitEndsConnection();
    void idleKeptConnectionIsDropped_data();
    void idleKeptConnectionIsDropped();
    void stopEndsKeptConnections();
    void concurrentClients();
    void requestLogHasNoSecrets();
    void requestLogKeepsControlCharactersOut();
};

void TestServiceFront::staticPages_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("texts");  // besides the title
    QTest::newRow("banner") << QByteArray("/login2.html") << "翠鸮快映" << QStringList{};
    QTest::newRow("chat") << QByteArray("/liaotian.html") << "翠鸮快映聊天室" << QStringList{};
    // The percent-encoded query bytes must not break the page, which must still be valid UTF-8
    // with the right title.
    QTest::newRow("cloud films, with the user query")
        << QByteArray("/userView.html?uName=%D5%C5%C8%FD") << "云影院" << QStringList{};
    QTest::newRow("photo wall, with the keyword query")
        << QByteArray("/tupian.html?keyword=abc+%D6%D0") << "照片墙" << QStringList{};
    QTest::newRow("live TV") << QByteArray("/tv.html") << "翠鸮快映电视直播" << QStringList{};
    QTest::newRow("promoter") << QByteArray("/tuiguang.html") << "翠鸮快映推广员申请" << QStringList{};
    QTest::newRow("maker's home page") << QByteArray("/") << "翠鸮快映官方网站"
                                       << QStringList{"<h1>翠鸮快映</h1>",
                                                      "<a href=\"/Plus/Live/\">翠鸮电影网直播系统</a>"};
    QTest::newRow("film site's live page")
        << QByteArray("/Plus/Live/") << "翠鸮电影网直播系统"
        << QStringList{"<h1>翠鸮电影网直播系统</h1>", "<a href=\"/tv.html\">翠鸮快映电视直播</a>"};
}

void TestServiceFront::staticPages()
{
    QFETCH(QByteArray, path);
    QFETCH(QString, title);
    QFETCH(QStringList, texts);
    EchoOperations ops;
    FrontRunner runner(ops);
    const RawResponse response = rawExchange(runner.port(), httpGet(path));
    QCOMPARE(response.status, 200);
    QCOMPARE(response.header("Content-Type"), QByteArray("text/html; charset=utf-8"));
    QVERIFY(isValidUtf8(response.body));
    // A body the client can append to, and nothing fetched from elsewhere.
    QVERIFY(response.body.contains("<body"));
    QVERIFY(response.body.contains("</body>"));
    QVERIFY(response.body.contains("<meta charset=\"utf-8\">"));
    // No src=, <link or absolute http(s) URL may appear, so the page loads nothing from elsewhere.
    QVERIFY(!response.body.contains("src="));
    QVERIFY(!response.body.contains("<link"));
    QVERIFY(!response.body.contains("http://"));
    QVERIFY(!response.body.contains("https://"));
    // Content-Length must equal the number of body bytes actually received.
    QCOMPARE(response.header("Content-Length").toInt(), response.body.size());
    const QString body = QString::fromUtf8(response.body);
    QVERIFY2(body.contains("<title>" + title + "</title>"), qPrintable(body.left(300)));
    for (const QString& text : texts)
        QVERIFY2(body.contains(text), qPrintable(text));
}

void TestServiceFront::descriptionAddress_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QString>("publicUrl");
    QTest::addColumn<QString>("expected");  // "{port}" stands for the front's own port

    QTest::newRow("from the Host header")
        << QByteArray("qz.example.org:8099") << QString() << "http://qz.example.org:8099/qzService.dll/soap/IqzService";
    QTest::newRow("IPv6 literal host") << QByteArray("[::1]:8099") << QString()
                                       << "http://[::1]:8099/qzService.dll/soap/IqzService";
    QTest::newRow("hostile Host header falls back to the listening address")
        << QByteArray("evil\"><x a=\"") << QString() << "http://127.0.0.1:{port}/qzService.dll/soap/IqzService";
    // A public URL replaces the Host header, and its trailing slash is not doubled when the path
    // is appended.
    QTest::newRow("public URL wins over the Host header") << QByteArray("internal:8099") << "https://films.example.com/"
                                                          << "https://films.example.com/qzService.dll/soap/IqzService";
}

void TestServiceFront::descriptionAddress()
{
    QFETCH(QByteArray, host);
    QFETCH(QString, publicUrl);
    QFETCH(QString, expected);
    EchoOperations ops;
    qz::server::FrontSettings settings;
    settings.publicUrl = publicUrl.toStdString();
    FrontRunner runner(ops, settings);
    // "{port}" is filled in only once the runner has bound its port.
    expected.replace(QLatin1String("{port}"), QString::number(runner.port()));

    const RawResponse response = rawExchange(runner.port(), httpGet(kDescription, host));
    QCOMPARE(response.status, 200);
    QCOMPARE(response.header("Content-Type"), QByteArray("text/xml; charset=utf-8"));
    // portAddress gives the address for the named service and port, or nullopt when the
    // description lacks them.
    const std::optional<QString> address = qz::ServiceDescriptionReader::portAddress(
        response.body, QStringLiteral("IqzServiceservice"), QStringLiteral("IqzServicePort"));
    QVERIFY(address.has_value());
    QCOMPARE(*address, expected);
}

void TestServiceFront::pageRouting_data()
{
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("mustContain");

    QTest::newRow("qvod play page") << QByteArray("/play/qzqvod.php?s=123&h=ABC&f=x.rmvb") << 200
                                    << "qvod://123|ABC|x.rmvb|";
    QTest::newRow("youku play page") << QByteArray("/play/qzyouku.php?vid=XNjA1&f=%D6%D0%CE%C4") << 200
                                     << "https://player.youku.com/embed/XNjA1";
    QTest::newRow("unknown page code") << QByteArray("/play/qzfoo.php?vid=1&f=a") << 404 << QString();
    // A play-page code is recognised only under /play. The description path is matched exactly, so
    // a suffix gives 404.
    QTest::newRow("play page outside /play") << QByteArray("/qzqvod.php?s=1&h=2&f=a") << 404 << QString();
    QTest::newRow("unknown page") << QByteArray("/index.asp") << 404 << QString();
    QTest::newRow("description path with a suffix")
        << QByteArray("/qzService.dll/wsdl/IqzService2") << 404 << QString();
}

void TestServiceFront::pageRouting()
{
    QFETCH(QByteArray, target);
    QFETCH(int, status);
    QFETCH(QString, mustContain);
    EchoOperations ops;
    FrontRunner runner(ops);
    const RawResponse response = rawExchange(runner.port(), httpGet(target));
    QCOMPARE(response.status, status);
    QVERIFY(isValidUtf8(response.body));
    // An empty mustContain always passes contains, so the 404 rows check only the status and that
    // the body is valid UTF-8.
    QVERIFY2(QString::fromUtf8(response.body).contains(mustContain), response.body.constData());
}

void TestServiceFront::callCarriesArgumentsAndPeer()
{
    EchoOperations ops;
    FrontRunner runner(ops);
    // The keyword is sent as "&amp;" and the echo shows "&". The empty password ends the returned
    // text with a trailing newline, giving "search2\n中文 & 片名\n张三\n".
    const RawResponse response =
        rawExchange(runner.port(), httpPost(kEndpoint, search2Call("中文 &amp; 片名", "张三", ""),
                                            "text/xml; charset=utf-8", "urn:qzServiceIntf-IqzService#search2"));
    QCOMPARE(response.status, 200);
    QCOMPARE(elementText(response.body, QStringLiteral("return")), QStringLiteral("search2\n中文 & 片名\n张三\n"));
    // The operations see the connecting address as the peer.
    QCOMPARE(QString::fromStdString(ops.lastPeer()), QStringLiteral("127.0.0.1"));
}

void TestServiceFront::badRequestsAreAnsweredAndServingGoesOn_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("faultcode");  // empty: no SOAP fault expected

    const QByteArray client = "SOAP-ENV:Client";
    QTest::newRow("not XML") << httpPost(kEndpoint, "hello") << 500 << QString(client);
    QTest::newRow("XML cut short") << httpPost(kEndpoint, "<garbage") << 500 << QString(client);
    // chopped(30) drops the last 30 bytes, so the envelope ends part-way through.
    QTest::newRow("envelope cut short") << httpPost(kEndpoint, soapEnvelope("<ns:search2><SKeyWord>x").chopped(30))
                                        << 500 << QString(client);
    QTest::newRow("not an envelope") << httpPost(kEndpoint, "<a><b></b></a>") << 500 << QString(client);
    QTest::newRow("form content type") << httpPost(kEndpoint, "a=b", "application/x-www-form-urlencoded") << 500
                                       << QString(client);
    QTest::newRow("integer parameter given text")
        << httpPost(kEndpoint, soapEnvelope("<ns:getsendstr><idx>abc</idx><uName>u</uName></ns:getsendstr>")) << 500
        << QString(client);
    QTest::newRow("unknown operation") << httpPost(kEndpoint, soapEnvelope("<ns:dropTables/>")) << 500
                                       << QString(client);
    QTest::newRow("operation name in the wrong case")
        << httpPost(kEndpoint, soapEnvelope("<ns:Search2><SKeyWord>a</SKeyWord></ns:Search2>")) << 500
        << QString(client);
    QTest::newRow("operation fails inside")
        << httpPost(kEndpoint, soapEnvelope("<ns:jubao><uName>!throw</uName><str>x</str></ns:jubao>")) << 500
        << QStringLiteral("SOAP-ENV:Server");
    QByteArray deep;
    // Two hundred nested <d> elements, never closed.
    for (int i = 0; i < 200; ++i)
        deep += "<d>";
    QTest::newRow("nesting too deep") << httpPost(kEndpoint,
                                                  soapEnvelope("<ns:jubao><uName>" + deep + "</uName></ns:jubao>"))
                                      << 500 << QString(client);
    // A 100 KiB body is refused with 413 and no SOAP fault.
    QTest::newRow("body over the size limit") << httpPost(kEndpoint, QByteArray(100 * 1024, 'a')) << 413 << QString();
    QTest::newRow("call posted elsewhere")
        << httpPost("/qzService.dll/soap/Other", search2Call("a", "b", "c")) << 404 << QString();
    QTest::newRow("PUT") << QByteArray("PUT " + kEndpoint + " HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n") << 405
                         << QString();
    QTest::newRow("DELETE") << QByteArray("DELETE /tv.html HTTP/1.1\r\nHost: x\r\n\r\n") << 405 << QString();
    // The length, 17, is given explicitly because the bytes include zeros. Status -1 means no
    // status is compared; only the good call afterwards is checked.
    QTest::newRow("not HTTP") << QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 17) << -1
                              << QString();
}

void TestServiceFront::badRequestsAreAnsweredAndServingGoesOn()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(QString, faultcode);
    EchoOperations ops;
    qz::server::FrontSettings settings;
    // A two-second receive time-out frees the worker from rows that leave the front waiting for
    // more bytes.
    settings.workerThreads = 1;  // the bad request and the good one meet the same worker
    settings.receiveTimeoutSeconds = 2;
    FrontRunner runner(ops, settings);

    const RawResponse bad = rawExchange(runner.port(), request);
    // A negative status skips the status check.
    if (status >= 0)
        QCOMPARE(bad.status, status);
    if (!faultcode.isEmpty()) {
        QCOMPARE(elementText(bad.body, QStringLiteral("faultcode")), faultcode);
        // The fault says nothing of what went wrong inside.
        QVERIFY(!bad.body.contains("asked to fail"));
    }

    const RawResponse good = rawExchange(runner.port(), httpPost(kEndpoint, search2Call("k", "u", "p")));
    QCOMPARE(good.status, 200);
    // With a non-empty password the echo ends without a trailing newline: "search2\nk\nu\np".
    QCOMPARE(elementText(good.body, QStringLiteral("return")), QStringLiteral("search2\nk\nu\np"));
}

void TestServiceFront::entitiesAreNotExpanded()
{
    EchoOperations ops;
    FrontRunner runner(ops);
    QByteArray envelope = soapEnvelope("<ns:jubao><uName>&b;</uName><str/></ns:jubao>");
    // The DOCTYPE goes straight after the XML declaration. Entity b would expand to forty a's.
    // Either status is accepted, but the reply must never contain ten a's in a row, so &b; was not
    // expanded.
    envelope.insert(envelope.indexOf("?>") + 2,
                    "<!DOCTYPE l [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>");
    const RawResponse response = rawExchange(runner.port(), httpPost(kEndpoint, envelope));
    QVERIFY(response.status == 200 || response.status == 500);
    QVERIFY(!response.body.contains("aaaaaaaaaa"));
}

void TestServiceFront::stalledClientIsDropped()
{
    EchoOperations ops;
    qz::server::FrontSettings settings;
    settings.workerThreads = 1;
    settings.receiveTimeoutSeconds = 1;
    // A single worker with a one-second receive time-out and a two-second transfer time-out.
    settings.transferTimeoutSeconds = 2;
    FrontRunner runner(ops, settings);

    // Half a request, then silence: it holds the only worker until the time-out.
    QTcpSocket stalled;
    stalled.connectToHost(QStringLiteral("127.0.0.1"), quint16(runner.port()));
    QVERIFY(stalled.waitForConnected(kServerWait));
    // The headers never end in a blank line, so the request stays incomplete.
    stalled.write("POST " + kEndpoint + " HTTP/1.1\r\nHost: x\r\n");
    QVERIFY(stalled.waitForBytesWritten(kServerWait));

    // With only one worker, this request is served only after the stalled connection has been let
    // go.
    const RawResponse next = rawExchange(runner.port(), httpGet("/tv.html"));
    QCOMPARE(next.status, 200);
    // The server has let go of the stalled connection.
    if (stalled.state() == QAbstractSocket::ConnectedState)
        stalled.waitForDisconnected(kServerWait);
    QCOMPARE(stalled.state(), QAbstractSocket::UnconnectedState);
}

void TestServiceFront::keepAliveAnswer_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("kept");

    // Only HTTP/1.1 GETs that carry no body and no close request are kept, whether their answer is
    // a page, the description, a play page or a 404.
    QTest::newRow("page") << keptGet("/tv.html") << 200 << true;
    QTest::newRow("description") << keptGet(kDescription) << 200 << true;
    QTest::newRow("play page") << keptGet("/play/qzqvod.php?s=1&h=AB&f=x") << 200 << true;
    QTest::newRow("unknown page") << keptGet("/nowhere") << 404 << true;
    // This row expects no keep-alive, as the request is named "asked to close".
    QTest::newRow("asked to close") << httpGet("/tv.html") << 200 << false;
    QTest::newRow("HTTP/1.0") << QByteArray("GET /tv.html HTTP/1.0\r\nHost: x\r\n\r\n") << 200 << false;
    // HTTP/1.0 is never kept, even when it asks for keep-alive.
    QTest::newRow("HTTP/1.0 asking to keep")
        << QByteArray("GET /tv.html HTTP/1.0\r\nHost: x\r\nConnection: keep-alive\r\n\r\n") << 200 << false;
    // The close header is removed, so by the HTTP/1.1 default the call would be kept; the front
    // still closes after a call, good or bad.
    QTest::newRow("call") << QByteArray(
        httpPost(kEndpoint, search2Call("k", "u", "p")).replace("Connection: close\r\n", ""))
                          << 200 << false;
    QTest::newRow("bad call") << QByteArray(httpPost(kEndpoint, "hello").replace("Connection: close\r\n", "")) << 500
                              << false;
    QTest::newRow("GET with a body") << QByteArray("GET /tv.html HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello")
                                     << 200 << false;
    // Two requests sent in one write: the first is answered and the connection then ends.
    QTest::newRow("two requests at once") << keptGet("/tv.html") + keptGet("/tuiguang.html") << 200 << false;
    QTest::newRow("PUT") << QByteArray("PUT " + kEndpoint + " HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n") << 405
                         << false;
}

void TestServiceFront::keepAliveAnswer()
{
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(bool, kept);
    EchoOperations ops;
    // With no idle drop, any close seen here is the front's own decision.
    FrontRunner runner(ops, withoutIdleDrop());
    Connection connection(runner.port());

    const RawResponse first = connection.exchange(request);
    QCOMPARE(first.status, status);
    QCOMPARE(saysKeepAlive(first), kept);
    if (kept) {
        // What the reply promised holds: the connection carries the next request.
        const RawResponse second = connection.exchange(keptGet("/tuiguang.html"));
        QCOMPARE(second.status, 200);
        QVERIFY(second.body.contains("<html"));
    } else {
        // A reply that is not kept must say "close" explicitly, and the server must then actually
        // close.
        QCOMPARE(first.header("Connection").toLower(), QByteArray("close"));
        QVERIFY(connection.closedByServer());
    }
}

void TestServiceFront::descriptionThenCallOnOneConnection()
{
    // The client's pattern: the description, then the first call on the same connection.
    EchoOperations ops;
    FrontRunner runner(ops, withoutIdleDrop());
    Connection connection(runner.port());

    const RawResponse description = connection.exchange(keptGet(kDescription));
    QCOMPARE(description.status, 200);
    QVERIFY(saysKeepAlive(description));
    const std::optional<QString> address = qz::ServiceDescriptionReader::portAddress(
        description.body, QStringLiteral("IqzServiceservice"), QStringLiteral("IqzServicePort"));
    QCOMPARE(address, std::optional<QString>(QStringLiteral("http://127.0.0.1%1").arg(QString::fromLatin1(kEndpoint))));

    QByteArray call = httpPost(kEndpoint, search2Call("片名", "u", "p"), "text/xml; charset=utf-8",
                               "urn:qzServiceIntf-IqzService#search2");
    // The call asks for keep-alive explicitly, to show the front closes anyway.
    call.replace("Connection: close\r\n", "Connection: keep-alive\r\n");
    const RawResponse reply = connection.exchange(call);
    QCOMPARE(reply.status, 200);
    QCOMPARE(elementText(reply.body, QStringLiteral("return")), QStringLiteral("search2\n片名\nu\np"));
    // Only the call counts: fetching the description invoked no operation.
    QCOMPARE(ops.calls(), 1);
    // A call ends its connection, whatever the client asked.
    QVERIFY(!saysKeepAlive(reply));
    QVERIFY(connection.closedByServer());
}

void TestServiceFront::requestLimitEndsConnection_data()
{
    QTest::addColumn<int>("limit");
    QTest::newRow("one request per connection") << 1;
    QTest::newRow("three") << 3;
}

void TestServiceFront::requestLimitEndsConnection()
{
    QFETCH(int, limit);
    EchoOperations ops;
    qz::server::FrontSettings settings = withoutIdleDrop();
    // With a limit of 3, replies 1 and 2 say keep-alive, reply 3 does not, and the server then
    // closes.
    settings.maxRequestsPerConnection = limit;
    FrontRunner runner(ops, settings);
    Connection connection(runner.port());

    for (int i = 1; i <= limit; ++i) {
        const RawResponse page = connection.exchange(keptGet("/tv.html"));
        QCOMPARE(page.status, 200);
        // Every reply but the last invites another request.
        QCOMPARE(saysKeepAlive(page), i < limit);
    }
    QVERIFY(connection.closedByServer());
}

void TestServiceFront::idleKeptConnectionIsDropped_data()
{
    QTest::addColumn<int>("receiveTimeout");
    QTest::addColumn<int>("transferTimeout");
    // The other time-out lies far beyond the waits below, so only the one under test can end it.
    QTest::newRow("silent past the receive time-out") << 1 << 600;
    QTest::newRow("kept past the transfer time-out") << 600 << 1;
}

void TestServiceFront::idleKeptConnectionIsDropped()
{
    QFETCH(int, receiveTimeout);
    QFETCH(int, transferTimeout);
    EchoOperations ops;
    qz::server::FrontSettings settings;
    // The idle kept connection holds the only worker, so the next request is served only once the
    // time-out under test drops it.
    settings.workerThreads = 1;
    settings.receiveTimeoutSeconds = receiveTimeout;
    settings.transferTimeoutSeconds = transferTimeout;
    FrontRunner runner(ops, settings);

    // A kept connection left silent holds the only worker, but only until the time-out.
    Connection idle(runner.port());
    QVERIFY(saysKeepAlive(idle.exchange(keptGet("/tv.html"))));

    const RawResponse next = rawExchange(runner.port(), httpGet("/tuiguang.html"));
    QCOMPARE(next.status, 200);
    QVERIFY(idle.closedByServer());
}

void TestServiceFront::stopEndsKeptConnections()
{
    EchoOperations ops;
    qz::server::FrontSettings settings = withoutIdleDrop();
    // The front is driven directly rather than through FrontRunner, so the test can time stop().
    // Port 0 makes bind return an ephemeral port.
    settings.listenPort = 0;
    settings.logRequests = false;
    qz::server::ServiceFront front(ops, settings);
    const int port = front.bind();
    std::thread serving([&] { front.run(); });

    Connection idle(port);
    QVERIFY(saysKeepAlive(idle.exchange(keptGet("/tv.html"))));
    // Stopping does not wait for an idle client's time-out.
    QElapsedTimer stopping;
    stopping.start();
    front.stop();
    serving.join();
    // The 30-second bound is far below the 600-second time-outs, so passing shows stop did not
    // wait for the idle connection.
    QVERIFY2(stopping.elapsed() < 30000, "run() waited for the idle connection");
    QVERIFY(idle.closedByServer());
}

void TestServiceFront::concurrentClients()
{
    EchoOperations ops;
    FrontRunner runner(ops);
    constexpr int kClients = 8;
    constexpr int kCallsEach = 25;
    std::atomic<int> correct{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            for (int i = 0; i < kCallsEach; ++i) {
                // Each keyword is unique to its client and call, e.g. "k3-17", so a reply handed
                // to the wrong client fails the comparison.
                const QByteArray keyword = "k" + QByteArray::number(c) + "-" + QByteArray::number(i);
                const RawResponse r = rawExchange(runner.port(), httpPost(kEndpoint, search2Call(keyword, "u", "p")));
                if (r.status == 200
                    && elementText(r.body, QStringLiteral("return"))
                           == "search2\n" + QString::fromLatin1(keyword) + "\nu\np")
                    ++correct;
            }
        });
    }
    for (std::thread& t : clients)
        t.join();
    QCOMPARE(correct.load(), kClients * kCallsEach);
    // The 200 operation calls, matching the 200 correct replies, show no call was lost or made
    // twice.
    QCOMPARE(ops.calls(), kClients * kCallsEach);
}

void TestServiceFront::requestLogHasNoSecrets()
{
    // Each log line gives the method, the path without its query, the operation name or "-", and
    // the status.
    const QByteArray log = requestLogOf([](int port) {
        rawExchange(port, httpPost(kEndpoint, search2Call("keyword", "user", "S3cretPass")));
        rawExchange(port, httpGet("/userView.html?uName=S3cretName"));
        rawExchange(port, httpGet("/nowhere"));
    });
    QVERIFY2(log.contains("POST /qzService.dll/soap/IqzService search2 200 "), log.constData());
    QVERIFY2(log.contains("GET /userView.html - 200 "), log.constData());
    QVERIFY2(log.contains("GET /nowhere - 404 "), log.constData());
    // Neither argument values nor query parameters may reach the log.
    QVERIFY(!log.contains("S3cret"));
    QVERIFY(!log.contains("keyword"));
}

// The log goes to a terminal or the journal: a path cannot split its line or colour it.
void TestServiceFront::requestLogKeepsControlCharactersOut()
{
    const QByteArray log = requestLogOf([](int port) { rawExchange(port, httpGet("/a\x1b[31mred\x7f\tc")); });
    // After trimming, the log must be exactly one line, so the control characters did not split
    // it.
    const QList<QByteArray> lines = log.trimmed().split('\n');
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith("qzserver: GET /a?[31mred??c - "), log.constData());
}

QTEST_GUILESS_MAIN(TestServiceFront)
#include "TestServiceFront.moc"
