// Every fixed text the service answers with, written out here as clients read it: each row brings
// the service into one situation and compares the whole reply with the text. Clients test some
// replies for a marker ("功", "请使用最新版", "发布成功", exactly "删除成功！"), so no refusal may
// carry one.
#include <functional>

#include <QtTest>

#include <sqlite3.h>

#include "ServiceFixture.h"

using namespace qz::server;
using namespace qz::server::test;

namespace {

// member1 (password 123456, security code safe-123456) is signed in here and owns resource
// `own`; member2 (password 654321) is registered and not signed in.
struct Situation {
    // A fresh fixture is built for every row, because replies() creates one Situation per row, so
    // no row's writes, sign-ins or dropped tables reach the next.
    ServiceFixture f;
    // Index of member1's published resource as a decimal string, the form the resource-number
    // arguments take; it stays empty if the publish stored nothing, and replies() then fails
    // before running the row.
    std::string own;

    Situation()
    {
        // Order matters: member1 is signed in before the publish below, which needs a live
        // sign-in, and member2 is registered but never signed in, which the "not signed in" and
        // "nothing published" rows rely on.
        f.signUp("member1", "123456", f.here);
        // Comparing here stops the test during setup when registration fails, instead of letting
        // it show up later as a wrong reply in some row.
        QCOMPARE(q(f.service->userReg(f.here, "member2", "654321", "safe-654321", "")), q(reply::kRegistered));
        // The reply is not checked; reading member1's resources back below is what decides whether
        // `own` gets set.
        f.service->pubfile(f.here, "member1", "让子弹飞", "a.rmvb", "734003200", "ABCDEF01", "姜文", "QVOD");
        const auto published = f.storage->resourcesOf("member1", 1);
        // Only the first listed resource is taken; in fresh storage the publish above is the only
        // one member1 has.
        if (!published.empty())
            own = std::to_string(published.front().idx);
    }
    // Shorthand used by every row's call.
    Service& s() { return *f.service; }
};

using Call = std::function<std::string(Situation&)>;

// One reply text and the call that should bring it about in a fresh Situation.
struct Row {
    const char* name;
    Call call;
    const char* reply;  // UTF-8
    // True when the text is a refusal, which replies() also checks for the success markers; rows
    // such as "version retired" or "nothing found" are false even though they are not plain
    // successes.
    bool refusal;
};

// Drops a table behind the service's back, so that the next write to it fails inside.
void breakTable(const std::string& path, const char* table)
{
    sqlite3* db = nullptr;
    // Opens a second connection to the same database file the service uses, outside the service's
    // storage object.
    QCOMPARE(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql = std::string("DROP TABLE ") + table;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    // The handle is closed before the result is compared, so a failed drop does not leave the
    // connection open when QCOMPARE returns.
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
}

// Rebuilt on each call; replies_data() reads names and texts from one build and replies() runs a
// call from another by index, so the order must stay the same between builds.
QList<Row> rows()
{
    // Three lengths the rows below expect to be refused as too long: a keyword, a chat line and a
    // report.
    const std::string longKeyword(65, 'k');
    const std::string longChat(301, 'c');
    const std::string longReport(1001, 'r');
    // Shared by both view rows, so their only difference is the type field.
    const std::string viewUrl = "http://127.0.0.1:8099/play/qzqvod.php?s=1&h=A&f=x";
    return {
        // shared
        {"busy",
         [](Situation& x) {
             // With the chat table gone, a signed-in member's valid message fails at the write
             // inside the service, which is what yields the busy text.
             breakTable(x.f.path(), "chat_messages");
             return x.s().sendstr(x.f.here, "member1", "大家好");
         },
         "服务器繁忙,请稍后重试。", true},
        {"wrong credentials", [](Situation& x) { return x.s().search2(x.f.here, "让子弹飞", "member1", "654321"); },
         "账号或密码错误,请重新登录。", true},
        {"not signed in", [](Situation& x) { return x.s().sendstr(x.f.here, "member2", "大家好"); },
         "您尚未登录或登录已过期,请重新登录。", true},
        // accounts
        {"registered", [](Situation& x) { return x.s().userReg(x.f.here, "member3", "123456", "654321", ""); },
         "注册成功！请返回登录页登录。", false},
        {"name taken", [](Situation& x) { return x.s().userReg(x.f.here, "member1", "123456", "654321", ""); },
         "该账号已被注册,请换一个账号。", true},
        {"bad name", [](Situation& x) { return x.s().userReg(x.f.here, "ab", "123456", "654321", ""); },
         "账号须为6至20个字符,不能以空格开头或结尾,不能含有“|”、“$”或控制字符。", true},
        {"bad password", [](Situation& x) { return x.s().userReg(x.f.here, "member3", "123", "654321", ""); },
         "密码须为6至64个字符,不能含有控制字符。", true},
        {"bad security code", [](Situation& x) { return x.s().userReg(x.f.here, "member3", "123456", "65", ""); },
         "安全码须为6至64个字符,不能含有控制字符。", true},
        {"logged in", [](Situation& x) { return x.s().UserLogin(x.f.elsewhere, "member2", "654321", "3.073"); },
         "登录成功", false},
        {"login refused", [](Situation& x) { return x.s().UserLogin(x.f.here, "member2", "123456", "3.073"); },
         "账号或密码错误,请重新输入。", true},
        {"version retired", [](Situation& x) { return x.s().UserLogin(x.f.here, "member2", "654321", "3.072"); },
         "您使用的版本已经停用,请使用最新版程序。是否立即更新？\r\nhttp://127.0.0.1:8099/download.html", false},
        {"password changed",
         [](Situation& x) { return x.s().ChangePass(x.f.here, "member1", "safe-123456", "7654321"); },
         "密码修改成功,请使用新密码登录。", false},
        {"security code refused",
         [](Situation& x) { return x.s().ChangePass(x.f.here, "member1", "123456", "7654321"); }, "账号或安全码错误。",
         true},
        {"bad new password", [](Situation& x) { return x.s().ChangePass(x.f.here, "member1", "safe-123456", "7"); },
         "新密码须为6至64个字符,不能含有控制字符。", true},
        // catalogue
        {"published",
         [](Situation& x) {
             return x.s().pubyoukufile(x.f.here, "member1", "XMid1", "让子弹飞", "姜文", "YOUKU", "92:03");
         },
         "发布成功！积分+1", false},
        {"updated",
         [](Situation& x) {
             // Updates the constructor's resource with its owner's password; the row only works if
             // `own` names that resource.
             return x.s().fileupdate(x.f.here, x.own, "member1", "123456", "让子弹飞2", "a.rmvb", "734003200",
                                     "ABCDEF01", "姜文", "QVOD");
         },
         "更新成功！", false},
        {"deleted", [](Situation& x) { return x.s().FileDel(x.f.here, x.own, "member1", "123456"); }, "删除成功！",
         false},
        {"publish refused, wrong kind",
         [](Situation& x) {
             // Same shape as the constructor's pubfile but with kind YOUKU, which pubfile refuses.
             return x.s().pubfile(x.f.here, "member1", "让子弹飞", "b.rmvb", "1", "ABCDEF02", "姜文", "YOUKU");
         },
         "发布失败:资源类型错误。", true},
        {"publish refused, duplicate",
         [](Situation& x) {
             // Lowercase form of the constructor's hash ABCDEF01; being refused as a duplicate
             // shows the hash comparison ignores letter case.
             return x.s().pubfile(x.f.here, "member1", "让子弹飞", "b.rmvb", "1", "abcdef01", "姜文", "QVOD");
         },
         "发布失败:该资源已经存在,请勿重复发布。", true},
        {"update refused, no such resource",
         [](Situation& x) {
             // An index under which the fresh storage holds no resource, with member1's right
             // password, so only the lookup can refuse.
             return x.s().fileupdate(x.f.here, "9999", "member1", "123456", "让子弹飞", "a.rmvb", "1", "ABCDEF01",
                                     "姜文", "QVOD");
         },
         "更新失败:该资源不存在。", true},
        {"update refused, not the owner",
         [](Situation& x) {
             // member2's own password is right, so the refusal comes from the resource belonging
             // to member1.
             return x.s().fileupdate2(x.f.here, x.own, "member2", "654321", "YOUKU", "92:03", "XMid2", "姜文",
                                      "让子弹飞");
         },
         "更新失败:您只能修改或删除自己发布的资源。", true},
        {"delete refused, wrong credentials",
         [](Situation& x) { return x.s().FileDel2(x.f.here, x.own, "member1", "654321"); },
         "删除失败:账号或密码错误,请重新登录。", true},
        {"nothing found", [](Situation& x) { return x.s().search3(x.f.here, "无此影片", "member1", "123456"); },
         "未找到任何结果", false},
        {"nothing published", [](Situation& x) { return x.s().getpublisher2(x.f.here, "member2", "654321"); },
         "未搜索到任何结果", false},
        {"no keyword", [](Situation& x) { return x.s().search(x.f.here, "  ", "member1", "123456"); },
         "请输入搜索关键字", true},
        {"keyword too long",
         [longKeyword](Situation& x) { return x.s().search2(x.f.here, longKeyword, "member1", "123456"); },
         "搜索关键字过长", true},
        // community
        {"chat taken", [](Situation& x) { return x.s().sendstr(x.f.here, "member1", "大家好"); }, "发布成功", false},
        {"chat empty", [](Situation& x) { return x.s().sendstr(x.f.here, "member1", " \t "); },
         "发言失败:发言内容不能为空。", true},
        {"chat too long", [longChat](Situation& x) { return x.s().sendstr(x.f.here, "member1", longChat); },
         "发言失败:发言内容过长。", true},
        {"keyword taken", [](Situation& x) { return x.s().pubkeyword(x.f.here, "member1", "周星驰"); },
         "推荐成功,谢谢您的推荐！", false},
        {"keyword duplicate",
         [](Situation& x) {
             // The first recommendation is stored; the second, padded with spaces, is refused as a
             // duplicate, so keywords are trimmed before they are compared.
             x.s().pubkeyword(x.f.here, "member1", "周星驰");
             return x.s().pubkeyword(x.f.here, "member1", " 周星驰 ");
         },
         "该关键字已经有人推荐过了。", true},
        {"keyword empty", [](Situation& x) { return x.s().pubkeyword(x.f.here, "member1", "  "); }, "关键字不能为空。",
         true},
        {"keyword bad", [](Situation& x) { return x.s().pubkeyword(x.f.here, "member1", "周星驰|刘德华"); },
         "关键字不能超过32个字,不能含有“|”或控制字符。", true},
        {"keyword not yours", [](Situation& x) { return x.s().delkeyword(x.f.here, "member1", "123456", "无此词"); },
         "删除失败:您没有推荐过这个关键字。", true},
        {"report taken", [](Situation& x) { return x.s().jubao(x.f.here, "member1", "资源 1 无法播放"); },
         "举报已收到,感谢您的反馈！我们会尽快核实处理。", false},
        {"report empty", [](Situation& x) { return x.s().jubao(x.f.here, "member1", "   "); }, "举报内容不能为空。",
         true},
        {"report too long", [longReport](Situation& x) { return x.s().jubao(x.f.here, "member1", longReport); },
         "举报内容过长。", true},
        {"view taken",
         [viewUrl](Situation& x) { return x.s().pubView(x.f.here, "member1", "x.rmvb", viewUrl, "快播高清", ""); },
         "已记录", false},
        {"view refused",
         [viewUrl](Situation& x) { return x.s().pubView(x.f.here, "member1", "x.rmvb", viewUrl, "不是类型", ""); },
         "记录失败:内容不完整或格式错误。", true},
        {"online", [](Situation& x) { return x.s().upstatus(x.f.here, "member1", "", ""); }, "在线", false},
        {"signed off", [](Situation& x) { return x.s().upstatus2(x.f.here, "member1", "", ""); }, "已退出", false},
    };
}

}  // namespace

class TestServiceReplyTexts : public QObject {
    Q_OBJECT

private slots:
    void replies_data();
    void replies();
};

// One QTest row per entry of rows(), named by the entry; the int column carries the index because
// a std::function cannot be a data column.
void TestServiceReplyTexts::replies_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("refusal");
    const auto all = rows();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name) << i << QString::fromUtf8(all[i].reply) << all[i].refusal;
}

void TestServiceReplyTexts::replies()
{
    QFETCH(int, row);
    QFETCH(QString, expected);
    QFETCH(bool, refusal);
    // Built after the fetch so each data row runs against its own fixture.
    Situation situation;
    // Without the resource the update and delete rows would fail for the wrong reason, so the
    // setup is checked first.
    QVERIFY(!situation.own.empty());
    // rows() is rebuilt here and indexed with the fetched row, picking the same entry
    // replies_data() named.
    const QString answer = q(rows().at(row).call(situation));
    QCOMPARE(answer, expected);
    // Only refusals are checked for markers, since some accepted texts, such as "version retired",
    // carry one by design.
    if (refusal) {
        QVERIFY(!answer.contains(QStringLiteral("功")));
        QVERIFY(!answer.contains(QStringLiteral("请使用最新版")));
        QVERIFY(!answer.contains(QStringLiteral("发布成功")));
        QVERIFY(answer != QStringLiteral("删除成功！"));
    }
}

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(TestServiceReplyTexts)
#include "TestServiceReplyTexts.moc"
