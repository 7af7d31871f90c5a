// ServiceProxy against a front over stand-in operations (what arrives, what comes back) and
// against a scripted HTTP server (what exactly travels, on which connection, and every kind of
// failure).
#include "EchoOperations.h"
#include "FrontRunner.h"
#include "IqzContract.h"
#include "ScriptedHttpServer.h"
#include "ServiceProxy.h"
#include "front/ServiceDescription.h"

#include <QElapsedTimer>
#include <QXmlStreamReader>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

using qz::ServiceError;
using qz::ServiceProxy;

namespace {

// Converts with an explicit length rather than relying on a terminator, since a string_view need
// not end in one.
QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The reply of EchoOperations: the operation's name and its arguments, one per line.
QString echoOf(const QString& operation, const QStringList& arguments)
{
    // Example: echoOf("jubao", {"a", ""}) yields "jubao\na\n", so an empty argument still adds its
    // line and no argument adds nothing after the name.
    QString reply = operation;
    for (const QString& a : arguments)
        reply += QLatin1Char('\n') + a;
    return reply;
}

// One parameter as it appeared in a request body.
struct WireParameter {
    QString name;
    QString type;  // xsi:type, if any
    // The element's text as readElementText returns it; empty for an empty element.
    QString text;
    // Defaulted equality compares name, type and text, so a whole parameter can be checked in one
    // QCOMPARE.
    bool operator==(const WireParameter&) const = default;
};

// What readWireCall recovers from a request body: the operation element's local name and namespace
// URI, and its children in document order.
struct WireCall {
    QString operationNamespace;
    QString operation;
    QList<WireParameter> parameters;
};

// The operation element of a SOAP request and its child elements.
WireCall readWireCall(const QByteArray& body)
{
    // Counts element depth so that depth 3 is the operation and depth 4 its parameters; deeper
    // elements are never reached, because readElementText consumes each parameter whole. On
    // malformed XML atEnd turns true and whatever was read so far is returned.
    WireCall call;
    QXmlStreamReader xml(body);
    int depth = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 3) {  // Envelope / Body / operation
                call.operation = xml.name().toString();
                call.operationNamespace = xml.namespaceUri().toString();
            } else if (depth == 4) {
                WireParameter p;
                p.name = xml.name().toString();
                // Looked up by the XML Schema instance namespace URI, not by prefix, so any prefix
                // the request binds matches; the value keeps its own prefix, e.g. "xsd:int", and
                // is empty when absent.
                p.type = xml.attributes()
                             .value(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("type"))
                             .toString();
                p.text = xml.readElementText();
                // readElementText has already consumed the parameter's end element, so the
                // EndElement branch below never sees it; without this step depth would climb with
                // each parameter.
                --depth;
                call.parameters.append(p);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return call;
}

// A SOAP 1.1 response whose element is the operation name plus "Response";
// responseEnvelope("getversion", "3.073") yields <ns:getversionResponse><return>3.073</return>….
// The reply is spliced in unescaped, so callers pass text that is already valid XML.
QByteArray responseEnvelope(const QByteArray& operation, const QByteArray& reply)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:ns=\"urn:qzServiceIntf-IqzService\"><SOAP-ENV:Body><ns:"
           + operation + "Response><return>" + reply + "</return></ns:" + operation
           + "Response></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

QByteArray descriptionFor(int port)
{
    const std::string address = "http://127.0.0.1:" + std::to_string(port) + "/qzService.dll/soap/IqzService";
    return QByteArray::fromStdString(qz::server::ServiceDescription().render(address));
}

// A scripted server whose script knows the server's own port.
std::unique_ptr<ScriptedHttpServer> scriptedServer(
    std::function<ScriptedHttpServer::Answer(const CapturedRequest&, int port)> script)
{
    // The port is known only once the server listens; no request comes before that.
    auto port = std::make_shared<std::atomic<int>>(0);
    // The port lives behind a shared_ptr so the copy captured by the server's script and this
    // function see one value; it is atomic because the script may read it on a thread other than
    // this one.
    auto server = std::make_unique<ScriptedHttpServer>(
        [port, script](const CapturedRequest& request) { return script(request, port->load()); });
    // Stored only after construction, when server->port() exists; a read before this would give 0.
    port->store(server->port());
    return server;
}

// Whether the description's reply keeps its connection open for a following request or closes it
// after sending.
enum class DescriptionConnection { Close, Keep };

// A stand-in service: serves a description pointing at itself (closing the connection after it,
// or keeping it for the next request) and answers calls as `onCall` says.
std::unique_ptr<ScriptedHttpServer> scriptedService(
    std::function<ScriptedHttpServer::Answer(const CapturedRequest&)> onCall,
    std::function<QByteArray(int port)> description = descriptionFor,
    DescriptionConnection connection = DescriptionConnection::Close)
{
    // Every GET is taken as a description fetch; any other method, in practice the SOAP POST, goes
    // to onCall.
    return scriptedServer([onCall, description, connection](const CapturedRequest& request, int port) {
        if (request.method == "GET") {
            const QByteArray document = description(port);
            return connection == DescriptionConnection::Keep
                       ? ScriptedHttpServer::replyAndKeep(200, "text/xml; charset=utf-8", document)
                       : ScriptedHttpServer::reply(200, "text/xml; charset=utf-8", document);
        }
        return onCall(request);
    });
}

// Answers any call with a getversion reply and keeps the connection, so tests can watch which
// connection later requests arrive on.
ScriptedHttpServer::Answer versionReply(const CapturedRequest&)
{
    return ScriptedHttpServer::replyAndKeep(200, "text/xml", responseEnvelope("getversion", "3.073"));
}

// The description with a comment of `size` bytes where `marker` starts.
QByteArray padded(QByteArray description, const QByteArray& marker, int size)
{
    // Inserts before the first occurrence of marker; padded(d, "</definitions>", 5) puts
    // "<!--xxxxx-->\n" just before "</definitions>". Callers pass a marker that the description
    // contains.
    return description.insert(description.indexOf(marker), "<!--" + QByteArray(size, 'x') + "-->\n");
}

// A loopback port on which nobody listens (it was free a moment ago).
int closedPort()
{
    // The probe is destroyed on return, which leaves its port unbound for the caller.
    ScriptedHttpServer probe([](const CapturedRequest&) { return ScriptedHttpServer::close(); });
    return probe.port();
}

}  // namespace

// QtTest runs each slot once per row produced by the matching _data slot; every test starts its
// own servers and proxy.
class TestServiceProxy : public QObject {
    Q_OBJECT

private slots:
    void everyOperationArrivesWithItsArguments_data();
    void everyOperationArrivesWithItsArguments();
    void textsRoundTrip_data();
    void textsRoundTrip();
    void callsGoWhereTheDescriptionSays();
    void requestOnTheWire_data();
    void requestOnTheWire();
    void integerAndEmptyParameters();
    void everyFailureIsOneServiceError_data();
    void everyFailureIsOneServiceError();
    void tricklingReplyEndsAtTheDeadline_data();
    void tricklingReplyEndsAtTheDeadline();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void proxiesOnManyThreads();
    void descriptionAndFirstCallShareAConnection();
    void onlyAPromisedConnectionIsReused_data();
    void onlyAPromisedConnectionIsReused();
    void descriptionReadToItsEnd_data();
    void descriptionReadToItsEnd();
    void keptConnectionClosedByServerIsReplaced();
    void descriptionNamingAnotherServerReleasesItsConnection();
};

void TestServiceProxy::everyOperationArrivesWithItsArguments_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expectedArguments");  // as the service received them

    // One row per operation of the contract, so a new operation is covered without touching this
    // test.
    for (const qz::iqz::Operation& op : qz::iqz::operations()) {
        QStringList arguments;
        QStringList expected;
        for (const qz::iqz::Param& p : op.params) {
            if (p.type == qz::iqz::ParamType::Integer) {
                // Integer arguments are padded with spaces while the service is expected to see
                // plain "42", so this checks that integer text arrives normalised.
                arguments << QStringLiteral(" 42 ");
                expected << QStringLiteral("42");
            } else {
                // The operation and parameter name make each string unique, so an argument sent
                // under the wrong parameter shows in the echo; string arguments must arrive
                // unchanged.
                arguments << QStringLiteral("%1·%2值").arg(fromView(op.name), fromView(p.name));
                expected << arguments.last();
            }
        }
        QTest::newRow(op.name.data()) << fromView(op.name) << arguments << expected;
    }
}

void TestServiceProxy::everyOperationArrivesWithItsArguments()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expectedArguments);
    // A real front over EchoOperations: the proxy fetches the front's description, posts the call,
    // and the echoed reply reveals what the operation received.
    EchoOperations ops;
    FrontRunner runner(ops);
    ServiceProxy proxy(QStringLiteral("127.0.0.1"), runner.port());
    QCOMPARE(proxy.call(operation, arguments), echoOf(operation, expectedArguments));
}

void TestServiceProxy::textsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("Chinese") << QStringLiteral("翠鸮快映：海量影视");
    QTest::newRow("markup characters") << QStringLiteral("<a href=\"x\">&amp;</a> ' \"");
    // Unlike integer arguments, spaces around text must survive.
    QTest::newRow("spaces kept at both ends") << QStringLiteral("  padded  ");
    QTest::newRow("line breaks") << QStringLiteral("one\ntwo\r\nthree\rfour");
    QTest::newRow("tab") << QStringLiteral("a\tb");
    QTest::newRow("outside the basic plane") << QStringLiteral("片🎬名");
    // A null string: the expected echo "jubao\n用户\n" requires the empty text to arrive as an empty
    // argument rather than be dropped.
    QTest::newRow("empty") << QString();
    QTest::newRow("record separators") << QStringLiteral("1|QVOD|123|ABC||标题|名|字.rmvb");
}

void TestServiceProxy::textsRoundTrip()
{
    QFETCH(QString, text);
    EchoOperations ops;
    FrontRunner runner(ops);
    ServiceProxy proxy(QStringLiteral("127.0.0.1"), runner.port());
    // jubao takes a user and a text, so the text travels as the second argument.
    QCOMPARE(proxy.jubao(QStringLiteral("用户"), text),
             echoOf(QStringLiteral("jubao"), {QStringLiteral("用户"), text}));
}

void TestServiceProxy::callsGoWhereTheDescriptionSays()
{
    // The description of A names B's address: calls must reach B, never A.
    EchoOperations a;
    EchoOperations b;
    // B starts first so its port is known when A's public URL is set to it; A's description then
    // advertises B's address.
    FrontRunner frontB(b);
    qz::server::FrontSettings settings;
    settings.publicUrl = "http://127.0.0.1:" + std::to_string(frontB.port());
    FrontRunner frontA(a, settings);

    ServiceProxy proxy(QStringLiteral("127.0.0.1"), frontA.port());
    // Empty before any call: the description is fetched only when the first call is made.
    QVERIFY(proxy.endpoint().isEmpty());
    // With no arguments, EchoOperations replies with the operation name alone.
    QCOMPARE(proxy.getversion(), QStringLiteral("getversion"));
    QCOMPARE(proxy.getkeyword(), QStringLiteral("getkeyword"));
    // Fetching A's description does not count as a call on A; only the two operations reached B.
    QCOMPARE(b.calls(), 2);
    QCOMPARE(a.calls(), 0);
    QCOMPARE(proxy.endpoint(), QStringLiteral("http://127.0.0.1:%1/qzService.dll/soap/IqzService").arg(frontB.port()));
    // The description URL keeps pointing at A's wsdl path even though calls go to B's soap path.
    QCOMPARE(proxy.descriptionUrl(),
             QStringLiteral("http://127.0.0.1:%1/qzService.dll/wsdl/IqzService").arg(frontA.port()));
}

void TestServiceProxy::requestOnTheWire_data()
{
    QTest::addColumn<QString>("operation");
    for (const qz::iqz::Operation& op : qz::iqz::operations())
        QTest::newRow(op.name.data()) << fromView(op.name);
}

void TestServiceProxy::requestOnTheWire()
{
    QFETCH(QString, operation);
    // findOperation returns null for a name not in the contract; QVERIFY stops the row there.
    const qz::iqz::Operation* op = qz::iqz::findOperation(operation.toStdString());
    QVERIFY(op);
    // The script captures operation by reference; service is declared after it and therefore
    // destroyed first, so the reference never outlives the string.
    auto service = scriptedService([&](const CapturedRequest&) {
        return ScriptedHttpServer::reply(200, "text/xml; charset=utf-8", responseEnvelope(operation.toUtf8(), "ok"));
    });

    QStringList arguments;
    for (const qz::iqz::Param& p : op->params)
        arguments << (p.type == qz::iqz::ParamType::Integer ? QStringLiteral("7")
                                                            : fromView(p.name) + QStringLiteral("值"));
    ServiceProxy proxy(QStringLiteral("127.0.0.1"), service->port());
    QCOMPARE(proxy.call(operation, arguments), QStringLiteral("ok"));

    const QList<CapturedRequest> requests = service->requests();
    // Exactly the description GET then the call's POST: no retries and no second description
    // fetch.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[0].method, QByteArray("GET"));
    QCOMPARE(requests[0].target, QByteArray("/qzService.dll/wsdl/IqzService"));
    const CapturedRequest& post = requests[1];
    QCOMPARE(post.method, QByteArray("POST"));
    QCOMPARE(post.target, QByteArray("/qzService.dll/soap/IqzService"));
    // The action is quoted and joins namespace and operation with '#'; for getversion it reads
    // "urn:qzServiceIntf-IqzService#getversion" in quotes.
    QCOMPARE(post.header("SOAPAction"), "\"urn:qzServiceIntf-IqzService#" + operation.toUtf8() + "\"");
    QVERIFY(post.header("Content-Type").startsWith("text/xml"));  // SOAP 1.1

    const WireCall call = readWireCall(post.body);
    QCOMPARE(call.operation, operation);
    QCOMPARE(call.operationNamespace, QStringLiteral("urn:qzServiceIntf-IqzService"));
    // Same count and, by the loop below, same order as the contract's parameters.
    QCOMPARE(call.parameters.size(), qsizetype(op->params.size()));
    for (qsizetype i = 0; i < call.parameters.size(); ++i) {
        QCOMPARE(call.parameters[i].name, fromView(op->params[size_t(i)].name));
        QCOMPARE(call.parameters[i].text, arguments[i]);
    }
    // The SOAP 1.1 envelope namespace must appear in the body.
    QVERIFY(post.body.contains("http://schemas.xmlsoap.org/soap/envelope/"));
}

void TestServiceProxy::integerAndEmptyParameters()
{
    auto service = scriptedService([](const CapturedRequest& r) {
        // Recovers the operation from the quoted action: "…#getsendstr" plus a closing quote
        // splits into a second part "getsendstr" plus the quote, and chopped(1) drops the quote.
        const QByteArray op = r.header("SOAPAction").split('#').value(1).chopped(1);
        // An empty return, so each call here must yield an empty string.
        return ScriptedHttpServer::reply(200, "text/xml", responseEnvelope(op, ""));
    });
    ServiceProxy proxy(QStringLiteral("127.0.0.1"), service->port());
    // A negative and a zero integer, and below empty strings, exercise values that are easy to
    // lose when building the request.
    QCOMPARE(proxy.getsendstr(-17, QStringLiteral("u")), QString());
    QCOMPARE(proxy.getsendstrfirst(0, QStringLiteral("u")), QString());
    QCOMPARE(proxy.upstatus(QStringLiteral("u"), QString(), QString()), QString());

    const QList<CapturedRequest> requests = service->requests();
    QCOMPARE(requests.size(), 4);  // one description, three calls
    const WireCall getsendstr = readWireCall(requests[1].body);
    // The integer goes as "idx" typed xsd:int with its sign kept; the string beside it is typed
    // xsd:string.
    QCOMPARE(getsendstr.parameters.value(0),
             (WireParameter{QStringLiteral("idx"), QStringLiteral("xsd:int"), QStringLiteral("-17")}));
    QCOMPARE(getsendstr.parameters.value(1).type, QStringLiteral("xsd:string"));
    const WireCall getsendstrfirst = readWireCall(requests[2].body);
    QCOMPARE(getsendstrfirst.parameters.value(0).text, QStringLiteral("0"));
    QCOMPARE(getsendstrfirst.parameters.value(0).type, QStringLiteral("xsd:int"));
    // The heartbeat's empty password and randpass are sent, as empty texts.
    const WireCall upstatus = readWireCall(requests[3].body);
    QCOMPARE(upstatus.parameters.size(), 3);
    QCOMPARE(upstatus.parameters[1], (WireParameter{QStringLiteral("uPass"), QStringLiteral("xsd:string"), QString()}));
    QCOMPARE(upstatus.parameters[2],
             (WireParameter{QStringLiteral("randpass"), QStringLiteral("xsd:string"), QString()}));
}

void TestServiceProxy::everyFailureIsOneServiceError_data()
{
    // Rows name a situation; the test builds it.
    QTest::addColumn<QString>("situation");
    // Covers each stage of a call: connecting, fetching and reading the description, connecting to
    // the endpoint, and reading the call's reply.
    for (const char* row : {"server down", "description 404", "description is HTML", "description cut short",
                            "description without the port", "description with the port of another service",
                            "description with an empty address", "description with an https address", "SOAP fault",
                            "HTTP 500 without a body", "garbage reply", "connection closed without a reply",
                            "no reply at all", "endpoint refuses"})
        QTest::newRow(row) << QString::fromLatin1(row);
}

void TestServiceProxy::everyFailureIsOneServiceError()
{
    QFETCH(QString, situation);
    using Answer = ScriptedHttpServer::Answer;
    using Description = std::function<QByteArray(int)>;
    // A valid call reply, so in description rows the only fault is the description itself.
    auto ok = [](const CapturedRequest&) {
        return ScriptedHttpServer::reply(200, "text/xml", responseEnvelope("getversion", "3.073"));
    };
    // withDescription alters only the description; withCallAnswer keeps a valid description and
    // answers every call with the given answer.
    auto withDescription = [&](Description d) { return scriptedService(ok, std::move(d)); };
    auto withCallAnswer = [](Answer answer) {
        return scriptedService([answer](const CapturedRequest&) { return answer; });
    };
    std::unique_ptr<ScriptedHttpServer> service;
    // Stays the closed port when no server is built; otherwise overwritten by the server's port
    // below.
    int port = 0;

    if (situation == "server down") {
        port = closedPort();
    } else if (situation == "description 404") {
        // A plain server, not scriptedService, so even the description GET gets a 404.
        service = std::make_unique<ScriptedHttpServer>(
            [](const CapturedRequest&) { return ScriptedHttpServer::reply(404, "text/html", "<p>no</p>"); });
    } else if (situation == "description is HTML") {
        service = withDescription([](int) { return QByteArray("<html><body>hello</body></html>"); });
    } else if (situation == "description cut short") {
        service = withDescription([](int p) {
            const QByteArray d = descriptionFor(p);
            // Ends the document just before the soap:address element, leaving it unfinished.
            return d.left(d.indexOf("<soap:address"));
        });
    } else if (situation == "description without the port") {
        // Renames the port the proxy looks for, so the description no longer contains it.
        service = withDescription(
            [](int p) { return descriptionFor(p).replace("name=\"IqzServicePort\"", "name=\"OtherPort\""); });
    } else if (situation == "description with the port of another service") {
        service = withDescription([](int p) {
            // Renames the service element, so the expected port sits under a service of another
            // name.
            return descriptionFor(p).replace("<service name=\"IqzServiceservice\"", "<service name=\"Other\"");
        });
    } else if (situation == "description with an empty address") {
        service = withDescription([](int p) {
            QByteArray d = descriptionFor(p);
            const qsizetype at = d.indexOf("location=\"") + 10;
            return d.remove(at, d.indexOf('"', at) - at);
        });
    } else if (situation == "description with an https address") {
        // Only the scheme changes; host, port and path stay valid.
        service = withDescription([](int p) { return descriptionFor(p).replace("http://127", "https://127"); });
    } else if (situation == "SOAP fault") {
        service = withCallAnswer(ScriptedHttpServer::reply(
            500, "text/xml",
            "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
            "<SOAP-ENV:Body><SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>boom</faultstring>"
            "</SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>"));
    } else if (situation == "HTTP 500 without a body") {
        service = withCallAnswer(ScriptedHttpServer::reply(500, "text/plain", ""));
    } else if (situation == "garbage reply") {
        // Raw bytes sent as the answer, with no HTTP status line in front.
        service = withCallAnswer(Answer{Answer::Kind::Reply, QByteArray("\x01\x02 not HTTP at all\r\n\r\n<<<")});
    } else if (situation == "connection closed without a reply") {
        // The server reads the call and closes the connection without answering.
        service = withCallAnswer(ScriptedHttpServer::close());
    } else if (situation == "no reply at all") {
        service = withCallAnswer(ScriptedHttpServer::hold());
    } else if (situation == "endpoint refuses") {
        // The description is valid but names a port where nobody listens, so only connecting to
        // the endpoint fails.
        const int refusing = closedPort();
        service = withDescription([refusing](int) { return descriptionFor(refusing); });
    } else {
        QFAIL("unknown situation");
    }
    if (service)
        port = service->port();

    ServiceProxy::Options options;
    options.address = {QStringLiteral("127.0.0.1"), port};
    // Two seconds bound both the connect in the refusing rows and the wait in the held row,
    // keeping each row short.
    options.connectTimeoutSeconds = 2;
    options.receiveTimeoutSeconds = 2;  // bounds the "no reply" row
    ServiceProxy proxy(options);
    // Only a ServiceError passes; any other exception, or none, fails the row.
    QVERIFY_THROWS_EXCEPTION(ServiceError, proxy.getversion());
    // A failed proxy stays usable: the next call fails the same way, it does not crash.
    QVERIFY_THROWS_EXCEPTION(ServiceError, proxy.getversion());
}

void TestServiceProxy::tricklingReplyEndsAtTheDeadline_data()
{
    QTest::addColumn<bool>("descriptionTrickles");
    // The description arrives whole and the call's reply trickles, or the reverse, so the deadline
    // covers both phases of a call.
    QTest::newRow("the call's reply trickles") << false;
    QTest::newRow("the description trickles") << true;
}

void TestServiceProxy::tricklingReplyEndsAtTheDeadline()
{
    QFETCH(bool, descriptionTrickles);
    // Well-formed replies, one byte a second: no single read waits long enough for the per-read
    // limit, so only a limit on the whole call ends them.
    auto service = scriptedServer([descriptionTrickles](const CapturedRequest& request, int port) {
        if (request.method == "GET") {
            const ScriptedHttpServer::Answer whole = ScriptedHttpServer::reply(200, "text/xml", descriptionFor(port));
            // The whole answer, status line and headers included, is sent one byte at a time.
            return descriptionTrickles ? ScriptedHttpServer::trickle(whole.bytes) : whole;
        }
        return ScriptedHttpServer::trickle(
            ScriptedHttpServer::reply(200, "text/xml", responseEnvelope("getversion", "3.073")).bytes);
    });
    ServiceProxy::Options options;
    options.address = {QStringLiteral("127.0.0.1"), service->port()};
    options.connectTimeoutSeconds = 2;
    options.receiveTimeoutSeconds = 2;
    // Three seconds for the whole call, against two per read that a one-byte-a-second reply never
    // exceeds.
    options.totalTimeoutSeconds = 3;
    ServiceProxy proxy(options);
    QElapsedTimer clock;
    clock.start();
    QVERIFY_THROWS_EXCEPTION(ServiceError, proxy.getversion());
    // The deadline, not the end of a reply hundreds of bytes long.
    QCOMPARE_LT(clock.elapsed(), 15000);
}

void TestServiceProxy::refusedBeforeSending_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("unknown operation") << QStringLiteral("dropTables") << QStringList();
    // Operation names are matched case-sensitively, so "Search2" is unknown even with the three
    // arguments search2 takes.
    QTest::newRow("operation name in the wrong case") << QStringLiteral("Search2") << QStringList{"a", "b", "c"};
    QTest::newRow("too few arguments") << QStringLiteral("search2") << QStringList{"a", "b"};
    // getversion takes no arguments, so one is too many.
    QTest::newRow("too many arguments") << QStringLiteral("getversion") << QStringList{"a"};
    QTest::newRow("idx not a number") << QStringLiteral("getsendstr") << QStringList{"x1", "u"};
    // 4294967296 is 2^32, outside any 32-bit integer, so it must be refused rather than wrapped.
    QTest::newRow("idx beyond 32 bits") << QStringLiteral("getsendstrfirst") << QStringList{"4294967296", "u"};
}

void TestServiceProxy::refusedBeforeSending()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, arguments);
    EchoOperations ops;
    FrontRunner runner(ops);
    ServiceProxy proxy(QStringLiteral("127.0.0.1"), runner.port());
    QVERIFY_THROWS_EXCEPTION(ServiceError, proxy.call(operation, arguments));
    // Refused inside the proxy: nothing reached the operations.
    QCOMPARE(ops.calls(), 0);
}

void TestServiceProxy::proxiesOnManyThreads()
{
    EchoOperations ops;
    FrontRunner runner(ops);
    // 8 threads of 20 calls each must give 160 correct replies.
    constexpr int kThreads = 8;
    constexpr int kCalls = 20;
    std::atomic<int> correct{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread its own proxy, as every worker does.
            ServiceProxy proxy(QStringLiteral("127.0.0.1"), runner.port());
            for (int i = 0; i < kCalls; ++i) {
                // Unique per thread and call, so a reply delivered to the wrong thread fails the
                // comparison.
                const QString keyword = QStringLiteral("线程%1-%2").arg(t).arg(i);
                // A ServiceError is caught and just not counted; escaping a std::thread it would
                // end the whole test process instead of failing the comparison.
                try {
                    if (proxy.search2(keyword, QStringLiteral("u"), QStringLiteral("p"))
                        == echoOf(QStringLiteral("search2"), {keyword, QStringLiteral("u"), QStringLiteral("p")}))
                        ++correct;
                } catch (const ServiceError&) {
                }
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    QCOMPARE(correct.load(), kThreads * kCalls);
}

void TestServiceProxy::descriptionAndFirstCallShareAConnection()
{
    // The description's reply keeps its connection, so the first call may reuse it.
    auto service = scriptedService(versionReply, descriptionFor, DescriptionConnection::Keep);
    ServiceProxy proxy(QStringLiteral("127.0.0.1"), service->port());
    QCOMPARE(proxy.getversion(), QStringLiteral("3.073"));
    QCOMPARE(proxy.getversion(), QStringLiteral("3.073"));

    const QList<CapturedRequest> requests = service->requests();
    QCOMPARE(requests.size(), 3);
    // The description request itself asks for the connection to be kept.
    QCOMPARE(requests[0].header("Connection").toLower(), QByteArray("keep-alive"));
    QCOMPARE(requests[1].connection, requests[0].connection);   // the first call follows the description
    QVERIFY(requests[2].connection != requests[1].connection);  // a later call opens its own
    // Each call leaves no connection behind, though the server offered to keep them.
    QTRY_COMPARE(service->connectionsClosedByClient(), 2);
}

void TestServiceProxy::onlyAPromisedConnectionIsReused_data()
{
    // Only this header line varies; the server keeps every connection open regardless.
    QTest::addColumn<QByteArray>("connectionHeader");  // of the description's reply; empty: none
    QTest::addColumn<bool>("shared");
    QTest::newRow("keep-alive") << QByteArray("Connection: keep-alive\r\n") << true;
    // The header's name and value are matched without regard to case.
    QTest::newRow("keep-alive, other case") << QByteArray("connection: Keep-Alive\r\n") << true;
    // Without a header, even in HTTP/1.1, the proxy does not count on the connection staying open.
    QTest::newRow("nothing said") << QByteArray() << false;
    QTest::newRow("close") << QByteArray("Connection: close\r\n") << false;
}

void TestServiceProxy::onlyAPromisedConnectionIsReused()
{
    // The server leaves every connection open; the client relies only on what it was told.
    QFETCH(QByteArray, connectionHeader);
    QFETCH(bool, shared);
    auto service = scriptedServer([connectionHeader](const CapturedRequest& request, int port) {
        if (request.method != "GET")
            return versionReply(request);
        const QByteArray document = descriptionFor(port);
        // Built by hand so the Connection line can be chosen per row; Content-Length marks where
        // the body ends.
        return ScriptedHttpServer::Answer{ScriptedHttpServer::Answer::Kind::ReplyAndKeep,
                                          "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: "
                                              + QByteArray::number(document.size()) + "\r\n" + connectionHeader + "\r\n"
                                              + document};
    });
    ServiceProxy proxy(QStringLiteral("127.0.0.1"), service->port());
    QCOMPARE(proxy.getversion(), QStringLiteral("3.073"));
    const QList<CapturedRequest> requests = service->requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[1].connection == requests[0].connection, shared);
}

void TestServiceProxy::descriptionReadToItsEnd_data()
{
    // Rows name a description's shape; the test builds it for the server's port.
    QTest::addColumn<QString>("shape");
    QTest::addColumn<bool>("shared");  // the call goes out on the description's connection
    // The call goes out on the description's connection only once the whole description has been
    // read, wherever the service element sits.
    QTest::newRow("service first, as qzserver writes it") << QStringLiteral("service first") << true;
    QTest::newRow("long tail after the address") << QStringLiteral("long tail") << true;
    QTest::newRow("service last, beyond one receive buffer") << QStringLiteral("service last") << true;
    // Chunked without a length: only the call's success and two requests are checked, not which
    // connection it used.
    QTest::newRow("chunked, length unknown") << QStringLiteral("chunked") << false;
}

void TestServiceProxy::descriptionReadToItsEnd()
{
    // A kept connection carries the call only if the description was read to its last byte.
    QFETCH(QString, shape);
    QFETCH(bool, shared);
    auto describe = [shape](int port) {
        QByteArray document = descriptionFor(port);
        if (shape == "long tail") {
            // 200000 bytes after the address, which the proxy must still read before reusing the
            // connection.
            document = padded(document, "</definitions>", 200000);
        } else if (shape == "service last") {
            const qsizetype from = document.indexOf("  <service");
            // "</service>" is 10 characters, so +11 takes one byte past its end along with the
            // element.
            const qsizetype to = document.indexOf("</service>") + 11;
            const QByteArray serviceElement = document.mid(from, to - from);
            document.remove(from, to - from);
            // The service element is moved to the end, behind 100000 bytes of padding, so the
            // address arrives only after much of the document.
            document = padded(document, "</definitions>", 100000);
            document.insert(document.indexOf("</definitions>"), serviceElement);
        }
        return document;
    };
    // Captures shape and describe by reference; service is declared after them, so it is destroyed
    // first.
    auto service = scriptedServer([&](const CapturedRequest& request, int port) {
        if (request.method != "GET")
            return versionReply(request);
        const QByteArray document = describe(port);
        if (shape != "chunked")
            return ScriptedHttpServer::replyAndKeep(200, "text/xml", document);
        QByteArray chunked = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n"
                             "Connection: keep-alive\r\n\r\n";
        // Chunks of at most 1000 bytes, each preceded by its size in hex: 1000 is written "3e8";
        // the zero-size chunk after the loop ends the body.
        for (qsizetype at = 0; at < document.size(); at += 1000) {
            const QByteArray piece = document.mid(at, 1000);
            chunked += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        }
        return ScriptedHttpServer::Answer{ScriptedHttpServer::Answer::Kind::ReplyAndKeep, chunked + "0\r\n\r\n"};
    });

    ServiceProxy proxy(QStringLiteral("127.0.0.1"), service->port());
    QCOMPARE(proxy.getversion(), QStringLiteral("3.073"));
    const QList<CapturedRequest> requests = service->requests();
    QCOMPARE(requests.size(), 2);
    if (shared)
        QCOMPARE(requests[1].connection, requests[0].connection);
}

void TestServiceProxy::keptConnectionClosedByServerIsReplaced()
{
    // The server promises to keep the connection but closes it: the call opens a new one
    // rather than failing on the dead one.
    auto service = scriptedServer([](const CapturedRequest& request, int port) {
        if (request.method != "GET")
            return versionReply(request);
        // replyAndKeep's bytes carry the keep-alive promise; switching only the kind makes the
        // server close after sending them.
        ScriptedHttpServer::Answer answer = ScriptedHttpServer::replyAndKeep(200, "text/xml", descriptionFor(port));
        answer.kind = ScriptedHttpServer::Answer::Kind::Reply;  // says keep-alive, then closes
        return answer;
    });

    ServiceProxy proxy(QStringLiteral("127.0.0.1"), service->port());
    QCOMPARE(proxy.getversion(), QStringLiteral("3.073"));
    const QList<CapturedRequest> requests = service->requests();
    QCOMPARE(requests.size(), 2);
    // The dead connection is not used: the call arrives on a fresh one.
    QVERIFY(requests[1].connection != requests[0].connection);
}

void TestServiceProxy::descriptionNamingAnotherServerReleasesItsConnection()
{
    // B serves a description and answers calls; A keeps its description's connection but names B's
    // port.
    auto b = scriptedService(versionReply);
    const int portB = b->port();
    auto a = scriptedService(
        versionReply, [portB](int) { return descriptionFor(portB); }, DescriptionConnection::Keep);

    ServiceProxy proxy(QStringLiteral("127.0.0.1"), a->port());
    QCOMPARE(proxy.getversion(), QStringLiteral("3.073"));
    // A saw only the description GET and B only the POST: the proxy never fetches B's description.
    QCOMPARE(a->requests().size(), 1);
    QCOMPARE(b->requests().size(), 1);
    QCOMPARE(b->requests()[0].method, QByteArray("POST"));
    // The description's connection, useless for the call, is closed rather than left open.
    QTRY_COMPARE(a->connectionsClosedByClient(), 1);
}

// Runs the tests without a GUI application; the moc include supplies the Q_OBJECT code of a class
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestServiceProxy)
#include "TestServiceProxy.moc"
