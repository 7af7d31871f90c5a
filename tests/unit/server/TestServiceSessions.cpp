// The operations that carry a user name but no password act only for a live sign-in from
// the same address: no sign-in, another address, an expired or ended sign-in are refused. Any
// call that proves the password starts or renews the sign-in at its address, and sign-ins are
// kept in the database across restarts of the server.
#include <functional>
#include <optional>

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
    // Compared with the whole reply when a row expects the operation to be accepted.
    QString accepted;
};

// Rebuilt on every call; the static counter outlives the builds, so each publish hash, Youku id
// and keyword is distinct and never refused as a duplicate of an earlier call in the same run.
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
         [](Service& s, const CallContext& c, const std::string& u) {
             return s.jubao(c, u, "快播高清|x.rmvb|ABC无法观看");
         },
         q(reply::kReportTaken)},
        {"pubView",
         [](Service& s, const CallContext& c, const std::string& u) {
             // A complete view report with a type the service accepts; liveAt's probe uses the
             // same call with empty fields.
             return s.pubView(c, u, "x.rmvb", "http://127.0.0.1:8099/play/qzqvod.php?s=1&h=A&f=x", "快播高清", "");
         },
         q(reply::kViewTaken)},
        {"upstatus", [](Service& s, const CallContext& c, const std::string& u) { return s.upstatus(c, u, "", ""); },
         q(reply::kOnline)},
        {"upstatus2", [](Service& s, const CallContext& c, const std::string& u) { return s.upstatus2(c, u, "", ""); },
         q(reply::kSignedOff)},
    };
}

// Each value names a setup that nameOnlyOperationsNeedLiveSignIn builds before calling the
// operation for member1 from the caller's address.
enum class Situation {
    Live,
    NeverSignedIn,
    OtherAddress,
    Expired,
    KeptByHeartbeats,
    SignedOff,
    OtherUsersSignIn,
    ServerRestarted,
    LapsedWhileServerWasDown,
    SignedOffBeforeRestart,
    ProvenBySearchOnly,
    ProvenBySearchAfterLapse,
    ProvenBySearchElsewhere,
};

using ProvenCall =
    std::function<std::string(Service&, const CallContext&, const std::string& user, const std::string& password)>;

// Each operation that carries the password; the resource numbers and keywords name nothing, the
// password is checked before them.
QList<QPair<const char*, ProvenCall>> provenOperations()
{
    // The test using these does not compare their replies; it only checks whether each call left a
    // live sign-in behind.
    return {
        {"UserLogin", [](Service& s, const CallContext& c, const std::string& u,
                         const std::string& p) { return s.UserLogin(c, u, p, "3.073"); }},
        {"search", [](Service& s, const CallContext& c, const std::string& u,
                      const std::string& p) { return s.search(c, "让子弹飞", u, p); }},
        {"search2", [](Service& s, const CallContext& c, const std::string& u,
                       const std::string& p) { return s.search2(c, "让子弹飞", u, p); }},
        {"search3", [](Service& s, const CallContext& c, const std::string& u,
                       const std::string& p) { return s.search3(c, "让子弹飞", u, p); }},
        {"getpublisher", [](Service& s, const CallContext& c, const std::string& u,
                            const std::string& p) { return s.getpublisher(c, u, p); }},
        {"getpublisher2", [](Service& s, const CallContext& c, const std::string& u,
                             const std::string& p) { return s.getpublisher2(c, u, p); }},
        {"fileupdate",
         [](Service& s, const CallContext& c, const std::string& u, const std::string& p) {
             return s.fileupdate(c, "99", u, p, "让子弹飞", "a.rmvb", "123", "ABCDEF", "姜文", "QVOD");
         }},
        {"fileupdate2",
         [](Service& s, const CallContext& c, const std::string& u, const std::string& p) {
             return s.fileupdate2(c, "99", u, p, "YOUKU", "92:03", "XMid", "姜文", "让子弹飞");
         }},
        {"FileDel", [](Service& s, const CallContext& c, const std::string& u,
                       const std::string& p) { return s.FileDel(c, "99", u, p); }},
        {"FileDel2", [](Service& s, const CallContext& c, const std::string& u,
                        const std::string& p) { return s.FileDel2(c, "99", u, p); }},
        {"filedel3", [](Service& s, const CallContext& c, const std::string& u,
                        const std::string& p) { return s.filedel3(c, "QVOD", "QVOD", "ABCDEF", u, p); }},
        {"delkeyword", [](Service& s, const CallContext& c, const std::string& u,
                          const std::string& p) { return s.delkeyword(c, u, p, "周星驰"); }},
    };
}

// Taken from a default-built config, so these tests follow the default lifetime instead of a
// number of their own.
const std::chrono::seconds kLifetime = ServiceConfig{}.sessionTtl;
constexpr std::chrono::seconds kHeartbeat{10};  // the client's beat

// True unless the reply is exactly the not-signed-in text; any other refusal still means the
// sign-in was live.
bool liveAt(Service& service, const CallContext& ctx, const std::string& user)
{
    // a refused view report says so before it looks at its fields; an accepted one with empty
    // fields is refused for them and stores nothing
    return service.pubView(ctx, user, "", "", "", "") != reply::kNotSignedIn;
}

}  // namespace

// Lets Situation be used as the type of a QTest data column.
Q_DECLARE_METATYPE(Situation)

class TestServiceSessions : public QObject {
    Q_OBJECT

private slots:
    void nameOnlyOperationsNeedLiveSignIn_data();
    void nameOnlyOperationsNeedLiveSignIn();
    void heartbeatWithPasswordStartsASignIn();
    void expiryFollowsTheConfiguredLifetime();
    void provenCallsStartAndRenewTheSignIn_data();
    void provenCallsStartAndRenewTheSignIn();
    void heartbeatsSpareWritesYetSurviveARestart();
    void passwordChangeEndsStoredSignIns();
    void lapsedSignInsArePurged();
    void signOffThroughAnotherServerIsSeen();
};

// Every name-only operation crossed with every situation: 8 operations by 13 situations give 104
// rows, each with whether acceptance is expected.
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
        {"server restarted", {Situation::ServerRestarted, true}},
        {"lapsed while the server was down", {Situation::LapsedWhileServerWasDown, false}},
        {"signed off before a restart", {Situation::SignedOffBeforeRestart, false}},
        {"proven by a search only", {Situation::ProvenBySearchOnly, true}},
        {"proven by a search after a lapse", {Situation::ProvenBySearchAfterLapse, true}},
        {"proven by a search elsewhere", {Situation::ProvenBySearchElsewhere, false}},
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
    // Both members are registered and neither is signed in; member2 exists only for the case where
    // someone else signs in at the same address.
    QCOMPARE(q(f.service->userReg(f.here, "member1", "123456", "654321", "")), q(reply::kRegistered));
    QCOMPARE(q(f.service->userReg(f.here, "member2", "123456", "654321", "")), q(reply::kRegistered));
    // Most cases call from the sign-in's own address; only OtherAddress changes it.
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
        // One second past the lifetime counted from the login.
        f.time.advance(kLifetime + std::chrono::seconds(1));
        break;
    case Situation::KeptByHeartbeats:
        f.service->UserLogin(f.here, "member1", "123456", "3.073");
        // Beats every 10 seconds for twice the lifetime, so without renewal the login alone would
        // have lapsed long before the end.
        for (auto beaten = std::chrono::seconds(0); beaten < 2 * kLifetime; beaten += kHeartbeat) {
            f.time.advance(kHeartbeat);
            QCOMPARE(q(f.service->upstatus(f.here, "member1", "", "")), q(reply::kOnline));
        }
        // a running server counts the whole lifetime from the last beat
        f.time.advance(kLifetime);
        break;
    case Situation::SignedOff:
        f.service->UserLogin(f.here, "member1", "123456", "3.073");
        // The sign-off is checked to succeed, so a later refusal cannot come from a sign-off that
        // never happened.
        QCOMPARE(q(f.service->upstatus2(f.here, "member1", "", "")), q(reply::kSignedOff));
        break;
    case Situation::OtherUsersSignIn:
        // A sign-in belongs to a user, not to an address: member2's sign-in here does not let
        // member1 act from here.
        f.service->UserLogin(f.here, "member2", "123456", "3.073");
        break;
    case Situation::ServerRestarted:
        f.service->UserLogin(f.here, "member1", "123456", "3.073");
        f.time.advance(std::chrono::seconds(30));
        // The restart leaves only what the database holds, so acceptance shows the sign-in was
        // stored.
        f.restart();
        break;
    case Situation::LapsedWhileServerWasDown:
        f.service->UserLogin(f.here, "member1", "123456", "3.073");
        f.restart();
        // Time passes after the restart, so it is the stored sign-in time that expires.
        f.time.advance(kLifetime + std::chrono::seconds(1));
        break;
    case Situation::SignedOffBeforeRestart:
        f.service->UserLogin(f.here, "member1", "123456", "3.073");
        QCOMPARE(q(f.service->upstatus2(f.here, "member1", "", "")), q(reply::kSignedOff));
        // The sign-off must be stored too, or the restart would bring the sign-in back.
        f.restart();
        break;
    case Situation::ProvenBySearchOnly:
        // No login at all: a search with the right password finds nothing but still starts a
        // sign-in at this address.
        QCOMPARE(q(f.service->search2(f.here, "让子弹飞", "member1", "123456")), q(reply::kNothingFound));
        break;
    case Situation::ProvenBySearchAfterLapse:
        f.service->UserLogin(f.here, "member1", "123456", "3.073");
        f.time.advance(kLifetime + std::chrono::seconds(1));
        f.restart();
        // The login has lapsed and the server restarted; the search with the password starts a new
        // sign-in.
        QCOMPARE(q(f.service->search(f.here, "让子弹飞", "member1", "123456")), q(reply::kNothingFound));
        break;
    case Situation::ProvenBySearchElsewhere:
        // The search proves the password from the other address, so the sign-in is bound there and
        // the call from here is refused.
        QCOMPARE(q(f.service->search3(f.elsewhere, "让子弹飞", "member1", "123456")), q(reply::kNothingFound));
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
        // The setup never publishes, chats, recommends, reports or records a view, so any entry
        // here would have come from the refused call.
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
    // A heartbeat carrying a wrong password is answered as not signed in and starts nothing, as
    // the next call shows.
    QCOMPARE(q(f.service->upstatus(f.here, "member1", "wrong1", "")), q(reply::kNotSignedIn));
    QCOMPARE(q(f.service->sendstr(f.here, "member1", "hi")), q(reply::kNotSignedIn));
    // With the right password the heartbeat itself starts the sign-in, bound to this address only.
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
    // Exactly the lifetime after the sign-up the sign-in is still live, and this beat renews it at
    // t=20.
    f.time.advance(std::chrono::seconds(20));
    QCOMPARE(q(f.service->upstatus(f.here, "member1", "", "")), q(reply::kOnline));
    // Now t=41, 21 seconds after the last beat and one past the 20-second lifetime, so it has
    // expired.
    f.time.advance(std::chrono::seconds(21));
    QCOMPARE(q(f.service->upstatus(f.here, "member1", "", "")), q(reply::kNotSignedIn));
    // an expired sign-in does not come back by itself
    QCOMPARE(q(f.service->upstatus(f.here, "member1", "", "")), q(reply::kNotSignedIn));
    // Only a call that proves the password brings the sign-in back.
    QCOMPARE(q(f.service->UserLogin(f.here, "member1", "123456", "3.073")), q(reply::kLoggedIn));
    QCOMPARE(q(f.service->pubkeyword(f.here, "member1", "周星驰")), q(reply::kKeywordTaken));
}

void TestServiceSessions::provenCallsStartAndRenewTheSignIn_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<bool>("rightPassword");
    const auto operations = provenOperations();
    for (int op = 0; op < operations.size(); ++op) {
        QTest::addRow("%s, right password", operations[op].first) << op << true;
        QTest::addRow("%s, wrong password", operations[op].first) << op << false;
    }
}

void TestServiceSessions::provenCallsStartAndRenewTheSignIn()
{
    QFETCH(int, operation);
    QFETCH(bool, rightPassword);
    const ProvenCall call = provenOperations().at(operation).second;
    // The wrong password differs from the right one by one extra character.
    const std::string password = rightPassword ? "123456" : "1234567";
    ServiceFixture f;
    f.signUp("member1", "123456", f.here);
    QCOMPARE(q(f.service->userReg(f.here, "member2", "123456", "654321", "")), q(reply::kRegistered));

    // renews: the sign-in outlives the lifetime counted from UserLogin
    f.time.advance(kLifetime - std::chrono::seconds(10));
    call(*f.service, f.here, "member1", password);
    f.time.advance(std::chrono::seconds(20));
    QCOMPARE(liveAt(*f.service, f.here, "member1"), rightPassword);

    // starts one where there was none, bound to the caller's address
    call(*f.service, f.elsewhere, "member2", password);
    QCOMPARE(liveAt(*f.service, f.elsewhere, "member2"), rightPassword);
    // The sign-in is bound to the address it was proven from.
    QVERIFY(!liveAt(*f.service, f.here, "member2"));
    // Started sign-ins are stored, so they survive the restart.
    f.restart();
    QCOMPARE(liveAt(*f.service, f.elsewhere, "member2"), rightPassword);
}

void TestServiceSessions::heartbeatsSpareWritesYetSurviveARestart()
{
    ServiceFixture f;
    f.signUp("member1", "123456", f.here);
    // Current fixture time in whole seconds, the unit the stored last-seen value is compared in.
    const auto now = [&] {
        return std::chrono::duration_cast<std::chrono::seconds>(f.time.clock()().time_since_epoch()).count();
    };
    // The stored last-seen time may lag the current time by less than a tenth of the lifetime;
    // with a 600-second lifetime that would be 60 seconds.
    const std::int64_t writeInterval = (kLifetime / 10).count();
    bool spared = false;
    // the last beats fall after the last write, so the stored time lags as far as it may
    const auto beats = 2 * kLifetime + std::chrono::seconds(writeInterval) - kHeartbeat;
    for (auto beaten = std::chrono::seconds(0); beaten < beats; beaten += kHeartbeat) {
        f.time.advance(kHeartbeat);
        QCOMPARE(q(f.service->upstatus(f.here, "member1", "", "")), q(reply::kOnline));
        const std::optional<std::int64_t> stored = f.storage->sessionLastSeen("member1", f.here.peer);
        QVERIFY(stored.has_value());
        // The stored time never falls a full write interval behind, and on failure the message
        // shows the lag.
        QVERIFY2(now() - *stored < writeInterval, qPrintable(QString::number(now() - *stored)));
        // Becomes true once some beat finds the stored time behind now, meaning that beat did not
        // write.
        spared = spared || *stored != now();
    }
    // At least one beat must have skipped the write, or heartbeats would be writing every time.
    QVERIFY(spared);

    // after a restart the stored time counts, which lags the last beat by less than the interval
    f.restart();
    // The stored time lags the last beat by less than the write interval, so this much later the
    // stored sign-in is still inside its lifetime.
    f.time.advance(kLifetime - std::chrono::seconds(writeInterval));
    QVERIFY(liveAt(*f.service, f.here, "member1"));
    QVERIFY(!liveAt(*f.service, f.elsewhere, "member1"));
    // This beat renews the sign-in in the running server.
    QCOMPARE(q(f.service->upstatus(f.here, "member1", "", "")), q(reply::kOnline));
    // Exactly the lifetime after that beat it is still live, and one second more lapses it, the
    // same boundary as in the configured-lifetime test.
    f.time.advance(kLifetime);
    QVERIFY(liveAt(*f.service, f.here, "member1"));
    f.time.advance(std::chrono::seconds(1));
    QVERIFY(!liveAt(*f.service, f.here, "member1"));
}

void TestServiceSessions::passwordChangeEndsStoredSignIns()
{
    ServiceFixture f;
    // member1 is signed in here by the sign-up, and also elsewhere by a heartbeat carrying its
    // password.
    f.signUp("member1", "123456", f.here);
    QCOMPARE(q(f.service->upstatus(f.elsewhere, "member1", "123456", "")), q(reply::kOnline));
    f.signUp("member2", "123456", f.here);
    // Proven with the security code, not the password.
    QCOMPARE(q(f.service->ChangePass(f.here, "member1", "safe-123456", "7654321")), q(reply::kPasswordChanged));
    // After the restart only stored sign-ins count, so both of member1's must have been removed
    // from storage while member2's stays.
    f.restart();
    QVERIFY(!liveAt(*f.service, f.here, "member1"));
    QVERIFY(!liveAt(*f.service, f.elsewhere, "member1"));
    QVERIFY(liveAt(*f.service, f.here, "member2"));
    // the old password proves nothing any more
    QCOMPARE(q(f.service->search2(f.here, "x", "member1", "123456")), q(reply::kWrongCredentials));
    // The failed proof did not start a sign-in either.
    QVERIFY(!liveAt(*f.service, f.here, "member1"));
}

void TestServiceSessions::lapsedSignInsArePurged()
{
    ServiceFixture f;
    f.signUp("member1", "123456", f.here);
    QVERIFY(f.storage->sessionLastSeen("member1", f.here.peer).has_value());
    // Twice the lifetime leaves member1's sign-in well lapsed.
    f.time.advance(2 * kLifetime);
    // member2's sign-up is the next call; after it member1's stored row is gone while member2's
    // own is stored.
    f.signUp("member2", "123456", f.here);
    QVERIFY(!f.storage->sessionLastSeen("member1", f.here.peer).has_value());
    QVERIFY(f.storage->sessionLastSeen("member2", f.here.peer).has_value());
}

// Two services share one database file and one clock, as two servers would.
void TestServiceSessions::signOffThroughAnotherServerIsSeen()
{
    ServiceFixture f;
    f.signUp("member1", "123456", f.here);
    ServiceConfig config;
    config.passwordHashing = PasswordHashLimits::minimal();
    // Sharing the fixture's clock keeps both services at the same time when the test advances it.
    config.clock = f.time.clock();
    SqliteStorage otherStorage(f.path());
    Service other(otherStorage, config);
    // The other service sees member1's sign-in from storage, without a login of its own.
    QVERIFY(liveAt(other, f.here, "member1"));
    QCOMPARE(q(other.upstatus2(f.here, "member1", "", "")), q(reply::kSignedOff));
    // A tenth of the lifetime later the first service also treats member1 as signed off, so it
    // does not rely only on what it holds in memory for that long.
    f.time.advance(kLifetime / 10);
    QVERIFY(!liveAt(*f.service, f.here, "member1"));
}

QTEST_GUILESS_MAIN(TestServiceSessions)
#include "TestServiceSessions.moc"
