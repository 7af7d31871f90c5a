// The real qzserver program through the client's ServiceProxy: every operation with the reply
// shapes the client relies on, sign-ins across a restart and after a lapse, its pages and
// description, bad requests, many clients, its command line and its stopping on a signal.
#include "QzServerProcess.h"
#include "RawHttp.h"
#include "ResourceRecord.h"
#include "ServiceDescriptionReader.h"
#include "ServiceProxy.h"
#include "TextForms.h"
#include "ViewRecord.h"
#include "core/DemoCatalogue.h"
#include "core/ReplyTexts.h"

#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using qz::ServiceError;
using qz::ServiceProxy;
namespace reply = qz::server::reply;

namespace {

// This account is registered and signed in by initTestCase, and most later functions use it
// without registering. cleanupTestCase checks that kPassword never reaches the server log.
const QString kUser = QStringLiteral("集成测试用户01");
const QString kPassword = QStringLiteral("first-pass-1");
const QString kSafecode = QStringLiteral("safe-code-1");

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The record lines of a search or published-list reply (all lines but the last for searches).
QList<qz::ResourceRecord> recordsOf(const QString& replyText, bool lastLineIsTotal)
{
    // Lines that ResourceRecord::parse rejects are dropped without notice. A reply holding only a
    // total, or only a refusal text, therefore gives an empty list, which the wrong-password
    // checks rely on.
    QStringList lines = qz::SplitLines(replyText);
    if (lastLineIsTotal && !lines.isEmpty())
        lines.removeLast();
    QList<qz::ResourceRecord> records;
    for (const QString& line : lines) {
        if (const auto r = qz::ResourceRecord::parse(line))
            records << *r;
    }
    return records;
}

}  // namespace

// Most functions share the single qzserver process in server_. Functions that restart it, give it
// options or stop it start their own QzServerProcess, so server_ keeps running for the rest.
class TestQzServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void versionAndPlayHosts();
    void accountOperations();
    void search_data();
    void search();
    void publishUpdateAndDelete();
    void community();
    void signInOutlivesARestart();
    void searchBringsBackALapsedSignIn();
    void pagesAndDescription();
    void badRequestThenGoodCall();
    void concurrentClients();
    void stopsOnSignal_data();
    void stopsOnSignal();
    void refusesBadCommandLine_data();
    void refusesBadCommandLine();

private:
    std::unique_ptr<QzServerProcess> server_;
};

void TestQzServer::initTestCase()
{
    server_ = std::make_unique<QzServerProcess>();
    // A port above zero is the sign that the process started; otherwise its log is printed with
    // the failure.
    QVERIFY2(server_->port() > 0, server_->log().constData());
    ServiceProxy p(QStringLiteral("127.0.0.1"), server_->port());
    // search, publishUpdateAndDelete, community and concurrentClients all depend on this
    // registration and sign-in.
    QCOMPARE(p.userReg(kUser, kPassword, kSafecode, QString()), text(reply::kRegistered));
    QVERIFY(p.UserLogin(kUser, kPassword, QStringLiteral("3.073")).contains(QStringLiteral("功")));
}

void TestQzServer::cleanupTestCase()
{
    // The log is inspected only after the process has stopped, so every request line has been
    // written. It must name the UserLogin operation with its status, but never the password it
    // carried.
    QVERIFY(server_->stop(SIGTERM));
    QVERIFY(server_->log().contains("qzserver stopped"));
    // The request log names operations, never what they carried.
    QVERIFY(server_->log().contains("POST /qzService.dll/soap/IqzService UserLogin 200 "));
    QVERIFY(!server_->log().contains(kPassword.toUtf8()));
}

void TestQzServer::versionAndPlayHosts()
{
    ServiceProxy p(QStringLiteral("127.0.0.1"), server_->port());
    const QStringList version = qz::SplitLines(p.getversion());
    QVERIFY(version.size() >= 2);
    bool isNumber = false;
    // The first line must parse as a double and also contain a dot, so a bare integer such as "3"
    // fails.
    version[0].toDouble(&isNumber);
    QVERIFY2(isNumber && version[0].contains(QLatin1Char('.')), qPrintable(version[0]));
    // Without --play-host the server offers its own play pages.
    const QStringList hosts = qz::SplitLines(p.getplayurl());
    QVERIFY(!hosts.isEmpty());
    // The expected URL is built from the port the test connected to, so the server must derive it
    // from its listening address.
    QVERIFY(hosts.contains(QStringLiteral("http://127.0.0.1:%1/play").arg(server_->port())));
}

void TestQzServer::accountOperations()
{
    ServiceProxy p(QStringLiteral("127.0.0.1"), server_->port());
    const QString user = QStringLiteral("second_user_22");
    // This registration names the already existing kUser in its last argument; the repeat below
    // gives an empty one and is refused for the name alone.
    QCOMPARE(p.userReg(user, QStringLiteral("pass-one-1"), QStringLiteral("code-one-1"), kUser),
             text(reply::kRegistered));
    QCOMPARE(p.userReg(user, QStringLiteral("pass-two-2"), QStringLiteral("code-two-2"), QString()),
             text(reply::kNameTaken));
    QCOMPARE(p.UserLogin(user, QStringLiteral("wrong-pass"), QStringLiteral("3.073")), text(reply::kLoginRefused));
    // ChangePass is given the safecode set at registration, not the old password. From then on
    // only the new password signs in.
    QCOMPARE(p.ChangePass(user, QStringLiteral("code-one-1"), QStringLiteral("pass-new-3")),
             text(reply::kPasswordChanged));
    QCOMPARE(p.UserLogin(user, QStringLiteral("pass-one-1"), QStringLiteral("3.073")), text(reply::kLoginRefused));
    QVERIFY(p.UserLogin(user, QStringLiteral("pass-new-3"), QStringLiteral("3.073")).contains(QStringLiteral("功")));
    // The heartbeat and the sign-off send the user name with two empty texts: the heartbeat
    // renews this address's sign-in, the sign-off ends it, and nothing is left to renew.
    QCOMPARE(p.upstatus(user, QString(), QString()), text(reply::kOnline));
    QCOMPARE(p.upstatus2(user, QString(), QString()), text(reply::kSignedOff));
    QCOMPARE(p.upstatus(user, QString(), QString()), text(reply::kNotSignedIn));
}

void TestQzServer::search_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("search") << QStringLiteral("search");
    QTest::newRow("search2") << QStringLiteral("search2");
    QTest::newRow("search3") << QStringLiteral("search3");
}

void TestQzServer::search()
{
    QFETCH(QString, operation);
    const std::vector<qz::server::ResourceFields> demo = qz::server::demoResources();
    QVERIFY(!demo.empty());
    const QString title = QString::fromStdString(demo.front().title);
    // The keyword is at most the first four characters of the first demo title (qMin copes with
    // shorter titles), so every search variant has at least one match.
    const QString keyword = title.left(qMin(qsizetype(4), title.size()));

    ServiceProxy p(QStringLiteral("127.0.0.1"), server_->port());
    // Going through call() by name lets one body serve all three operations, since they take the
    // same three arguments.
    const QString found = p.call(operation, {keyword, kUser, kPassword});
    const QStringList lines = qz::SplitLines(found);
    QVERIFY2(lines.size() >= 2, qPrintable(found));
    // Every line but the last is a record; the last is the number of matches.
    const QList<qz::ResourceRecord> records = recordsOf(found, true);
    QCOMPARE(records.size(), lines.size() - 1);
    bool ok = false;
    // The total may exceed the number of records listed, but never fall below it, and it must be
    // an integer.
    QVERIFY(lines.last().toInt(&ok) >= records.size() && ok);
    for (const qz::ResourceRecord& r : records)
        QVERIFY(!r.idx.isEmpty() && !r.playertype.isEmpty());

    // A wrong password finds nothing.
    QVERIFY(recordsOf(p.call(operation, {keyword, kUser, QStringLiteral("not-the-password")}), true).isEmpty());
}

void TestQzServer::publishUpdateAndDelete()
{
    ServiceProxy p(QStringLiteral("127.0.0.1"), server_->port());
    // A fresh sign-in, so publishing does not depend on what earlier functions left.
    QVERIFY(p.UserLogin(kUser, kPassword, QStringLiteral("3.073")).contains(QStringLiteral("功")));
    const QString title = QStringLiteral("集成测试影片甲");
    QCOMPARE(p.pubfile(kUser, title, QStringLiteral("甲 片.rmvb"), QStringLiteral("734003200"),
                       QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567"), QStringLiteral("演员甲"),
                       QStringLiteral("QVOD")),
             text(reply::kPublished));
    QCOMPARE(p.pubyoukufile(kUser, QStringLiteral("XMTIzNDU2Nzg5"), QStringLiteral("集成测试视频乙"),
                            QStringLiteral("演员乙"), QStringLiteral("YOUKU"), QStringLiteral("92:03")),
             text(reply::kPublished));

    // The published list holds both; the search finds the new file by its title.
    QList<qz::ResourceRecord> mine = recordsOf(p.getpublisher2(kUser, kPassword), false);
    QCOMPARE(mine.size(), 2);
    QVERIFY(recordsOf(p.getpublisher(kUser, kPassword), false).size() >= 1);
    const QList<qz::ResourceRecord> found = recordsOf(p.search2(title, kUser, kPassword), true);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].filename, QStringLiteral("甲 片.rmvb"));
    QCOMPARE(found[0].playertype, QStringLiteral("QVOD"));
    // The file's idx comes from the title search. The video's idx is picked from the user's own
    // list by its player type, because the search was for the file's title only.
    const QString fileIdx = found[0].idx;
    QString videoIdx;
    for (const qz::ResourceRecord& r : mine) {
        if (r.playertype == QLatin1String("YOUKU"))
            videoIdx = r.idx;
    }
    QVERIFY(!videoIdx.isEmpty());

    // The update changes the title, and the search for the new title below finds exactly one
    // record.
    QCOMPARE(p.fileupdate(fileIdx, kUser, kPassword, title + QStringLiteral("（修订）"), QStringLiteral("甲 片.rmvb"),
                          QStringLiteral("734003200"), QStringLiteral("0123456789ABCDEF0123456789ABCDEF01234567"),
                          QStringLiteral("演员甲"), QStringLiteral("QVOD")),
             text(reply::kUpdated));
    QCOMPARE(p.fileupdate2(videoIdx, kUser, kPassword, QStringLiteral("YOUKU"), QStringLiteral("93:00"),
                           QStringLiteral("XMTIzNDU2Nzg5"), QStringLiteral("演员乙"), QStringLiteral("集成测试视频乙")),
             text(reply::kUpdated));
    QCOMPARE(recordsOf(p.search2(title + QStringLiteral("（修订）"), kUser, kPassword), true).size(), 1);

    // A wrong password does not delete; the owner's does, once.
    QCOMPARE(p.FileDel(fileIdx, kUser, QStringLiteral("not-the-password")),
             text(reply::kDeleteRefused) + text(reply::kWrongCredentials));
    QCOMPARE(p.FileDel(fileIdx, kUser, kPassword), text(reply::kDeleted));
    // Deleting the same idx again, this time through FileDel2, reports no such resource, which
    // shows the first delete took effect.
    QCOMPARE(p.FileDel2(fileIdx, kUser, kPassword), text(reply::kDeleteRefused) + text(reply::kNoSuchResource));
    QCOMPARE(p.FileDel2(videoIdx, kUser, kPassword), text(reply::kDeleted));

    QCOMPARE(p.pubyoukufile(kUser, QStringLiteral("XOTk5OTk5"), QStringLiteral("集成测试视频丙"), QString(),
                            QStringLiteral("TUDOU"), QStringLiteral("10:00")),
             text(reply::kPublished));
    // filedel3 names the record by the player-type and file-id texts it was published with, not by
    // idx.
    QCOMPARE(p.filedel3(QStringLiteral("YOUKU"), QStringLiteral("TUDOU"), QStringLiteral("XOTk5OTk5"), kUser,
                        kPassword),
             text(reply::kDeleted));
    // The list is empty again, so later functions start with no records belonging to kUser.
    QVERIFY(recordsOf(p.getpublisher2(kUser, kPassword), false).isEmpty());
}

void TestQzServer::community()
{
    ServiceProxy p(QStringLiteral("127.0.0.1"), server_->port());
    QVERIFY(p.UserLogin(kUser, kPassword, QStringLiteral("3.073")).contains(QStringLiteral("功")));

    // Markup and an emoji go in; only the plain leading word is checked on the way back.
    const QString message = QStringLiteral("大家好 <b>不是标签</b> 🎬");
    QVERIFY(p.sendstr(kUser, message).contains(QStringLiteral("发布成功")));
    QVERIFY(p.getsendstrfirst(0, kUser).contains(QStringLiteral("大家好")));
    QVERIFY(p.getsendstr(0, kUser).contains(QStringLiteral("大家好")));
    // With the largest int as the starting index, the reply lies past every message and must not
    // include this one.
    QVERIFY(!p.getsendstr(2147483647, kUser).contains(QStringLiteral("大家好")));

    QCOMPARE(p.pubkeyword(kUser, QStringLiteral("测试关键字")), text(reply::kKeywordTaken));
    QVERIFY(p.getkeyword().contains(QStringLiteral("测试关键字")));
    QCOMPARE(p.delkeyword(kUser, kPassword, QStringLiteral("测试关键字")), text(reply::kDeleted));
    QVERIFY(!p.getkeyword().contains(QStringLiteral("测试关键字")));

    QCOMPARE(p.jubao(kUser, QStringLiteral("资源 123 无法播放")), text(reply::kReportTaken));

    // The play URL carries a form-encoded file name. getView must hand back the same URL byte for
    // byte, so any re-encoding would break the match.
    const QString playUrl = QStringLiteral("http://127.0.0.1:%1/play/qzqvod.php?s=1&h=AB&f=").arg(server_->port())
                            + qz::FormEncode(QStringLiteral("甲.rmvb"));
    QCOMPARE(p.pubView(kUser, QStringLiteral("甲.rmvb"), playUrl, QStringLiteral("快播高清"), QStringLiteral("演员甲")),
             text(reply::kViewTaken));
    bool seen = false;
    for (const QString& line : qz::SplitLines(p.getView(kUser))) {
        const auto view = qz::ViewRecord::parse(line);
        // View lines that do not parse are skipped. One line with both this URL and this user is
        // enough.
        if (view && view->playurl == playUrl && view->uName == kUser)
            seen = true;
    }
    QVERIFY(seen);
}

namespace {

// These are literal reply texts, compared exactly as the server sends them.
const QString kNotSignedIn = QStringLiteral("您尚未登录或登录已过期,请重新登录。");
const QString kViewTaken = QStringLiteral("已记录");
const QString kNothingFound = QStringLiteral("未找到任何结果");

// Registers `user` and signs it in; the proxy stays at the address it was made for.
void signUp(ServiceProxy& p, const QString& user, const QString& password)
{
    // A failing QCOMPARE returns only from this helper. The calling test records the failure but
    // goes on running.
    QCOMPARE(p.userReg(user, password, QStringLiteral("safe-code-9"), QString()),
             QStringLiteral("注册成功！请返回登录页登录。"));
    QCOMPARE(p.UserLogin(user, password, QStringLiteral("3.073")), QStringLiteral("登录成功"));
}

QString reportView(ServiceProxy& p, const QString& user, int port)
{
    // Every field but the user and the port is fixed, so the reply turns only on whether that
    // user's sign-in is live.
    return p.pubView(user, QStringLiteral("甲.rmvb"),
                     QStringLiteral("http://127.0.0.1:%1/play/qzqvod.php?s=1&h=AB&f=x.rmvb").arg(port),
                     QStringLiteral("快播高清"), QString());
}

}  // namespace

void TestQzServer::signInOutlivesARestart()
{
    // A private server with default options, so restarting it leaves server_ untouched.
    QzServerProcess server(QStringList{});
    QVERIFY2(server.port() > 0, server.log().constData());
    const QString user = QStringLiteral("重启测试用户01");
    const QString password = QStringLiteral("restart-pass-1");
    {
        ServiceProxy p(QStringLiteral("127.0.0.1"), server.port());
        signUp(p, user, password);
        // This user is registered but never signed in. The last check uses it to show that the
        // stored sign-ins belong to one user only.
        QCOMPARE(p.userReg(QStringLiteral("never_signed_in"), password, QStringLiteral("safe-code-9"), QString()),
                 QStringLiteral("注册成功！请返回登录页登录。"));
    }
    // The proxy below is built after the restart from server.port(), so it talks to the restarted
    // process.
    QVERIFY2(server.restart(), server.log().constData());

    ServiceProxy p(QStringLiteral("127.0.0.1"), server.port());
    // The report is taken straight after the restart, so the sign-in was kept across it.
    QCOMPARE(reportView(p, user, server.port()), kViewTaken);
    // A search that finds nothing must not end the sign-in: the report after it is still taken,
    // and the heartbeat still answers online.
    QCOMPARE(p.search(QStringLiteral("让子弹飞"), user, password), kNothingFound);
    QCOMPARE(reportView(p, user, server.port()), kViewTaken);
    QCOMPARE(p.upstatus(user, QString(), QString()), QStringLiteral("在线"));
    // the stored sign-ins are that user's only
    QCOMPARE(reportView(p, QStringLiteral("never_signed_in"), server.port()), kNotSignedIn);
}

void TestQzServer::searchBringsBackALapsedSignIn()
{
    // The sign-in lifetime is set to 2 so that it lapses within the 15000 ms wait below.
    QzServerProcess server(QStringList{QStringLiteral("--session-lifetime"), QStringLiteral("2")});
    QVERIFY2(server.port() > 0, server.log().constData());
    const QString user = QStringLiteral("过期测试用户01");
    const QString password = QStringLiteral("lapse-pass-1");
    ServiceProxy p(QStringLiteral("127.0.0.1"), server.port());
    signUp(p, user, password);
    // a view report without fields is refused for them while the sign-in lives, and stores nothing
    QCOMPARE(p.pubView(user, QString(), QString(), QString(), QString()),
             QStringLiteral("记录失败:内容不完整或格式错误。"));
    // The call is retried until the not-signed-in text appears or 15000 ms pass, so no fixed sleep
    // is needed.
    QTRY_COMPARE_WITH_TIMEOUT(p.pubView(user, QString(), QString(), QString(), QString()), kNotSignedIn, 15000);
    // a lapsed sign-in stays lapsed over a restart, and the heartbeat alone does not bring it back
    QVERIFY2(server.restart(), server.log().constData());
    ServiceProxy after(QStringLiteral("127.0.0.1"), server.port());
    // The heartbeat after the restart cannot revive the lapsed sign-in, and the report is still
    // refused.
    QCOMPARE(after.upstatus(user, QString(), QString()), kNotSignedIn);
    QCOMPARE(reportView(after, user, server.port()), kNotSignedIn);
    // A search given the right password signs the user in again, so the same report is then taken.
    QCOMPARE(after.search2(QStringLiteral("让子弹飞"), user, password), kNothingFound);
    QCOMPARE(reportView(after, user, server.port()), kViewTaken);
}

void TestQzServer::pagesAndDescription()
{
    // The description is fetched with an explicit Host header, and its port address must be built
    // from that header.
    const RawResponse description = rawExchange(server_->port(),
                                                httpGet("/qzService.dll/wsdl/IqzService", "films.example.org:8099"));
    QCOMPARE(description.status, 200);
    QCOMPARE(qz::ServiceDescriptionReader::portAddress(description.body, QStringLiteral("IqzServiceservice"),
                                                       QStringLiteral("IqzServicePort")),
             std::optional<QString>(QStringLiteral("http://films.example.org:8099/qzService.dll/soap/IqzService")));
    for (const char* page : {"/login2.html", "/liaotian.html", "/userView.html?uName=a", "/tupian.html?keyword=a",
                             "/tv.html", "/tuiguang.html", "/", "/Plus/Live/"})
        QCOMPARE(rawExchange(server_->port(), httpGet(page)).status, 200);
    // This request is written by hand because the f parameter is the form-encoded file name. The
    // page must show the decoded name together with the s and h values.
    const RawResponse play = rawExchange(server_->port(), "GET /play/qzbdhd.php?s=5&h=CD&f="
                                                              + qz::FormEncode(QStringLiteral("乙 片.rmvb")).toLatin1()
                                                              + " HTTP/1.1\r\nHost: x\r\n\r\n");
    QCOMPARE(play.status, 200);
    QVERIFY(QString::fromUtf8(play.body).contains(QStringLiteral("bdhd://5|CD|乙 片.rmvb")));
}

void TestQzServer::badRequestThenGoodCall()
{
    // A body that is not XML gets a 500 with a SOAP fault. A normal call on a new proxy afterwards
    // shows the server kept serving.
    const RawResponse bad = rawExchange(server_->port(), httpPost("/qzService.dll/soap/IqzService", "<<<not xml"));
    QCOMPARE(bad.status, 500);
    QVERIFY(bad.body.contains("Fault"));
    ServiceProxy p(QStringLiteral("127.0.0.1"), server_->port());
    QVERIFY(!p.getversion().isEmpty());
}

void TestQzServer::concurrentClients()
{
    constexpr int kClients = 8;
    constexpr int kCalls = 15;
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    const int port = server_->port();
    for (int c = 0; c < kClients; ++c) {
        // Eight threads make fifteen calls each. Every call counts if its reply has at least one
        // line.
        clients.emplace_back([&, port] {
            for (int i = 0; i < kCalls; ++i) {
                // A ServiceError is swallowed, so a failed call shows up as a shortfall in
                // answered; left uncaught in a std::thread, it would end the whole test process.
                try {
                    // A fresh proxy per run, as every worker makes one.
                    ServiceProxy p(QStringLiteral("127.0.0.1"), port);
                    if (!qz::SplitLines(p.search2(QStringLiteral("的"), kUser, kPassword)).isEmpty())
                        ++answered;
                } catch (const ServiceError&) {
                }
            }
        });
    }
    for (std::thread& t : clients)
        t.join();
    // 8 × 15 = 120: every call must have been answered.
    QCOMPARE(answered.load(), kClients * kCalls);
}

void TestQzServer::stopsOnSignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

void TestQzServer::stopsOnSignal()
{
    QFETCH(int, signal);
    QzServerProcess server(QStringList{});
    QVERIFY2(server.port() > 0, server.log().constData());
    ServiceProxy p(QStringLiteral("127.0.0.1"), server.port());
    QVERIFY(!p.getversion().isEmpty());
    // After the signal the process must stop and log that it stopped. A new proxy's call must then
    // throw ServiceError, since nothing listens on that port any more.
    QVERIFY(server.stop(signal));
    QVERIFY(server.log().contains("qzserver stopped"));
    ServiceProxy after(QStringLiteral("127.0.0.1"), server.port());
    QVERIFY_THROWS_EXCEPTION(ServiceError, after.getversion());
}

void TestQzServer::refusesBadCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    // Each bad option ends with exit code 2 and a message naming that option. A port already in
    // use ends with exit code 1 instead.
    QTest::newRow("unreadable listen address") << QStringList{"--listen", "localhost"} << 2 << "--listen";
    QTest::newRow("bare IPv6 listen address") << QStringList{"--listen", "::1:8099"} << 2 << "--listen";
    QTest::newRow("port out of range") << QStringList{"--listen", "127.0.0.1:70000"} << 2 << "--listen";
    QTest::newRow("no threads") << QStringList{"--threads", "0"} << 2 << "--threads";
    QTest::newRow("no session lifetime") << QStringList{"--session-lifetime", "0"} << 2 << "--session-lifetime";
    QTest::newRow("public URL not http") << QStringList{"--public-url", "ftp://x/"} << 2 << "--public-url";
    QTest::newRow("play host not http") << QStringList{"--play-host", "javascript:alert(1)"} << 2 << "--play-host";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "bogus";
    QTest::newRow("port taken") << QStringList{"--listen", "127.0.0.1:{taken}"} << 1 << "cannot listen";
}

void TestQzServer::refusesBadCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // "{taken}" becomes server_'s port, which is already bound, so listening on it fails.
    arguments.replaceInStrings(QStringLiteral("{taken}"), QString::number(server_->port()));
    // Each row gets a database path in a fresh temporary directory, so the rows share no files.
    QTemporaryDir dir;
    QProcess process;
    process.start(QStringLiteral(QZSERVER_PATH),
                  QStringList{QStringLiteral("--db"), dir.filePath(QStringLiteral("x.db"))} + arguments);
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), exitCode);
    const QByteArray err = process.readAllStandardError();
    // The error text must start with "qzserver: " and contain the expected message.
    QVERIFY2(err.startsWith("qzserver: ") && err.contains(message.toUtf8()), err.constData());
}

QTEST_GUILESS_MAIN(TestQzServer)
#include "TestQzServer.moc"
