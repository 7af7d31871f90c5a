// The operations that carry a user name but no password act only for a live sign-in from
// the same address: no sign-in, another address, an expired or ended sign-in are refused.
#include <functional>

#include <QtTest>

#include "ServiceFixture.h"

using namespace qz::server;
using namespace qz::server::test;

namespace {

using NameOnlyCall = std::function<std::string(Service&, const CallContext&, const std::string& user)>;

// Each operation with arguments that are accepted when the sign-in is live; `accepted` is the
// reply of a successful call.
struct NameOnlyOperation {
    const char* name;
    NameOnlyCall call;
    QString accepted;
};

QList<NameOnlyOperation> nameOnlyOperations()
{
    static int serial = 0;
    return {
        {"pubfile",
         [](Service& s, const CallContext& c, const std::string& u) {
             return s.pubfile(c, u, "让子弹飞", "a.rmvb", "123", "ABCDEF" + std::to_string(++serial), "姜文", "QVOD");
         },
         q(reply::kPublished)},
        {"pubyoukufile",
         [](Service& s, const CallContext& c, const std::string& u) {
             return s.pubyoukufile(c, u, "XMid" + std::to_string(++serial), "让子弹飞", "姜文", "YOUKU", "92:03");
         },
         q(reply::kPublished)},
        {"sendstr", [](Service& s, const CallContext& c, const std::string& u) { return s.sendstr(c, u, "大家好"); },
         q(reply::kChatTaken)},
        {"pubkeyword",
         [](Service& s, const CallContext& c, const std::string& u) {
             return s.pubkeyword(c, u, "关键字" + std::to_string(++serial));
         },
         q(reply::kKeywordTaken)},
        {"jubao",
         [](Service& s, const CallContext& c, const std::string& u) { return s.jubao(c, u, "快播高清|x.rmvb|ABC无法观看"); },
         q(reply::kReportTaken)},
        {"pubView",
         [](Service& s, const CallContext& c, const std::string& u) {
             return s.pubView(c, u, "x.rmvb", "http://127.0.0.1:8099/play/qzqvod.php?s=1&h=A&f=x", "快播高清", "");
         },
         q(reply::kViewTaken)},
        {"upstatus", [](Service& s, const CallContext& c, const std::string& u) { return s.upstatus(c, u, "", ""); },
         q(reply::kOnline)},
        {"upstatus2", [](Service& s, const CallContext& c, const std::string& u) { return s.upstatus2(c, u, "", ""); },
         q(reply::kSignedOff)},
    };
}

enum class Situation { Live, NeverSignedIn, OtherAddress, Expired, KeptByHeartbeats, SignedOff, OtherUsersSignIn };

}  // namespace

Q_DECLARE_METATYPE(Situation)

class TestServiceSessions : public QObject {
    Q_OBJECT

private slots:
    void nameOnlyOperationsNeedLiveSignIn_data();
    void nameOnlyOperationsNeedLiveSignIn();
    void heartbeatWithPasswordStartsASignIn();
    void expiryFollowsTheConfiguredLifetime();
};

void TestServiceSessions::nameOnlyOperationsNeedLiveSignIn_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<Situation>("situation");
    QTest::addColumn<bool>("accepted");
    const QList<QPair<const char*, QPair<Situation, bool>>> situations{
        {"live", {Situation::Live, true}},
        {"never signed in", {Situation::NeverSignedIn, false}},
        {"other address", {Situation::OtherAddress, false}},
        {"expired", {Situation::Expired, false}},
        {"kept by heartbeats", {Situation::KeptByHeartbeats, true}},
        {"signed off", {Situation::SignedOff, false}},
        {"only another user signed in here", {Situation::OtherUsersSignIn, false}},
    };
    const auto operations = nameOnlyOperations();
    for (int op = 0; op < operations.size(); ++op)
        for (const auto& s : situations)
            QTest::addRow("%s, %s", operations[op].name, s.first) << op << s.second.first << s.second.second;
}

void TestServiceSessions::nameOnlyOperationsNeedLiveSignIn()
{
    QFETCH(int, operation);
    QFETCH(Situation, situation);
    QFETCH(bool, accepted);
    const NameOnlyOperation op = nameOnlyOperations().at(operation);
    ServiceFixture f;
    QCOMPARE(q(f.service->userReg(f.here, "member1", "123456", "654321", "")), q(reply::kRegistered));
    QCOMPARE(q(f.service->userReg(f.here, "member2", "123456", "654321", "")), q(reply::kRegistered));
    CallContext caller = f.here;
    switch (situation) {
    case Situation::Live:
        f.service->UserLogin(f.here, "member1", "123456", "3.073");
        break;
    case Situation::NeverSignedIn:
        break;
    case Situation::OtherAddress:
        f.service->UserLogin(f.here, "member1", "123456", "3.073");
        caller = f.elsewhere;
        break;
    case Situation::Expired:
        f.service->UserLogin(f.here, "member1", "123456", "3.073");
        f.time.advance(std::chrono::seconds(61));
        break;
    case Situation::KeptByHeartbeats:
        f.service->UserLogin(f.here, "member1", "123456", "3.073");
        for (int beat = 0; beat < 10; ++beat) {
            f.time.advance(std::chrono::seconds(50));
            QCOMPARE(q(f.service->upstatus(f.here, "member1", "", "")), q(reply::kOnline));
        }
        f.time.advance(std::chrono::seconds(50));
        break;
    case Situation::SignedOff:
        f.service->UserLogin(f.here, "member1", "123456", "3.073");
        QCOMPARE(q(f.service->upstatus2(f.here, "member1", "", "")), q(reply::kSignedOff));
        break;
    case Situation::OtherUsersSignIn:
        f.service->UserLogin(f.here, "member2", "123456", "3.073");
        break;
    }
    const QString answer = q(op.call(*f.service, caller, "member1"));
    if (accepted) {
        QCOMPARE(answer, op.accepted);
    } else {
        QCOMPARE(answer, q(reply::kNotSignedIn));
        QVERIFY(!answer.contains("发布成功"));
    }
    // nothing was stored by a refused call
    if (!accepted) {
        QCOMPARE(f.storage->resourceCount(), std::size_t{0});
        QVERIFY(f.storage->chatMessagesAfter(0, 10).empty());
        QVERIFY(f.storage->latestKeywords(10).empty());
        QVERIFY(f.storage->latestReports(10).empty());
        QVERIFY(f.storage->latestViews(10).empty());
    }
}

void TestServiceSessions::heartbeatWithPasswordStartsASignIn()
{
    ServiceFixture f;
    QCOMPARE(q(f.service->userReg(f.here, "member1", "123456", "654321", "")), q(reply::kRegistered));
    QCOMPARE(q(f.service->upstatus(f.here, "member1", "wrong1", "")), q(reply::kNotSignedIn));
    QCOMPARE(q(f.service->sendstr(f.here, "member1", "hi")), q(reply::kNotSignedIn));
    QCOMPARE(q(f.service->upstatus(f.here, "member1", "123456", "")), q(reply::kOnline));
    QCOMPARE(q(f.service->sendstr(f.here, "member1", "hi")), q(reply::kChatTaken));
    QCOMPARE(q(f.service->sendstr(f.elsewhere, "member1", "hi")), q(reply::kNotSignedIn));
}

void TestServiceSessions::expiryFollowsTheConfiguredLifetime()
{
    ServiceConfig config;
    config.sessionTtl = std::chrono::seconds(20);
    ServiceFixture f(config);
    f.signUp("member1", "123456", f.here);
    f.time.advance(std::chrono::seconds(20));
    QCOMPARE(q(f.service->upstatus(f.here, "member1", "", "")), q(reply::kOnline));
    f.time.advance(std::chrono::seconds(21));
    QCOMPARE(q(f.service->upstatus(f.here, "member1", "", "")), q(reply::kNotSignedIn));
    // an expired sign-in does not come back by itself
    QCOMPARE(q(f.service->upstatus(f.here, "member1", "", "")), q(reply::kNotSignedIn));
    QCOMPARE(q(f.service->UserLogin(f.here, "member1", "123456", "3.073")), q(reply::kLoggedIn));
    QCOMPARE(q(f.service->pubkeyword(f.here, "member1", "周星驰")), q(reply::kKeywordTaken));
}

QTEST_GUILESS_MAIN(TestServiceSessions)
#include "TestServiceSessions.moc"
