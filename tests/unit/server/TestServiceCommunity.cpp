// Chat board, keyword recommendations, reports and view reports through the Service, with
// the line shapes the client's patterns take apart.
#include <QRegularExpression>
#include <QtTest>

#include "ServiceFixture.h"

using namespace qz::server;
using namespace qz::server::test;

namespace {

// Lazy groups split at the first three bars only, so group 4 takes the rest of the line;
// "7|alice1|a|b|c|T" would give text "a" and time "b|c|T", which is why a bar inside chat text has
// to reach the client as a full-width bar.
const QRegularExpression kChatLine("(.*?)\\|(.*?)\\|(.*?)\\|(.*)", QRegularExpression::CaseInsensitiveOption);
// Fields are keyword, time and recommender, in that order, and the last group takes whatever
// follows the second bar.
const QRegularExpression kKeywordLine("(.*?)\\|(.*?)\\|(.*)", QRegularExpression::CaseInsensitiveOption);
// Six fields split on "$$": user, name, address, label, extra text and time; a "$$" left inside a
// name would shift every later field by one.
const QRegularExpression kViewLine("(.*?)\\$\\$(.*?)\\$\\$(.*?)\\$\\$(.*?)\\$\\$(.*?)\\$\\$(.*)",
                                   QRegularExpression::CaseInsensitiveOption);
// Anchored at both ends, so only the exact "YYYY-MM-DD HH:MM:SS" shape of digits passes; the
// ranges of month, day or hour are not checked.
const QRegularExpression kTimeText("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$");

// Field n of every line, taken apart with the client's pattern.
QStringList fields(const QRegularExpression& pattern, const std::string& reply, int n)
{
    QStringList out;
    // An empty reply gives an empty list, so a test can compare "nothing listed" against
    // QStringList{}.
    if (reply.empty())
        return out;
    for (const QString& line : replyLines(reply)) {
        const auto m = pattern.match(line);
        // A line that does not fit is recorded rather than skipped, so the line count stays right
        // and the comparison shows which line broke.
        out << (m.hasMatch() ? m.captured(n) : QString("<no match>"));
    }
    return out;
}

}  // namespace

// Each test builds its own ServiceFixture, so no board, keyword or view carries over from one slot
// to the next.
class TestServiceCommunity : public QObject {
    Q_OBJECT

private slots:
    void chatLinesCarryNumberUserTextTime();
    void chatPollingReturnsOnlyWhatIsNew();
    void chatBacklogIsBounded();
    // QtTest runs the slot without the suffix once for each row added here.
    void chatTextIsCheckedAndKeptInOneField_data();
    void chatTextIsCheckedAndKeptInOneField();
    void keywordsAreRecommendedOnceAndListed();
    void keywordInputIsChecked_data();
    void keywordInputIsChecked();
    void keywordDeletionByRecommenderOnly();
    void reportsAreStoredForTheOperators();
    void viewsAreListedNewestFirst();
    void viewInputIsChecked_data();
    void viewInputIsChecked();
};

void TestServiceCommunity::chatLinesCarryNumberUserTextTime()
{
    ServiceFixture f;
    f.signUp("alice1", "123456", f.here);
    f.signUp("bobbie", "123456", f.elsewhere);
    QCOMPARE(q(f.service->sendstr(f.here, "alice1", "大家好[#05#]")), q(reply::kChatTaken));
    // The surrounding blanks are trimmed, so field 3 reads "hi".
    QCOMPARE(q(f.service->sendstr(f.elsewhere, "bobbie", "  hi  ")), q(reply::kChatTaken));
    // Both lines come back oldest first, whoever sent them.
    const std::string first = f.service->getsendstrfirst(f.here, 0, "alice1");
    QCOMPARE(fields(kChatLine, first, 2), (QStringList{"alice1", "bobbie"}));
    QCOMPARE(fields(kChatLine, first, 3), (QStringList{"大家好[#05#]", "hi"}));
    const QStringList ids = fields(kChatLine, first, 1);
    QVERIFY(ids[0].toInt() > 0);
    // Numbers are positive and rise with each post, which is what lets a client poll from the last
    // number it saw.
    QVERIFY(ids[1].toInt() > ids[0].toInt());
    for (const QString& time : fields(kChatLine, first, 4))
        QVERIFY2(kTimeText.match(time).hasMatch(), qPrintable(time));
}

void TestServiceCommunity::chatPollingReturnsOnlyWhatIsNew()
{
    ServiceFixture f;
    f.signUp("alice1", "123456", f.here);
    // An empty board answers with an empty string, not with a header or a blank line.
    QCOMPARE(q(f.service->getsendstrfirst(f.here, 0, "alice1")), QString());
    f.service->sendstr(f.here, "alice1", "one");
    f.service->sendstr(f.here, "alice1", "two");
    // Takes the number of the newest line, "two", as the point to poll from.
    const int last = fields(kChatLine, f.service->getsendstrfirst(f.here, 0, "alice1"), 1).last().toInt();
    // nothing new is an empty reply, so the client plays no chime
    QCOMPARE(q(f.service->getsendstr(f.here, last, "alice1")), QString());
    f.service->sendstr(f.here, "alice1", "three");
    QCOMPARE(fields(kChatLine, f.service->getsendstr(f.here, last, "alice1"), 3), QStringList{"three"});
    // A start below every number returns the whole board, oldest first.
    QCOMPARE(fields(kChatLine, f.service->getsendstr(f.here, -5, "alice1"), 3), (QStringList{"one", "two", "three"}));
}

void TestServiceCommunity::chatBacklogIsBounded()
{
    ServiceConfig config;
    // With 12 posts and a backlog of 5, only m8 to m12 are kept; the first view shows the newest 3
    // (m10 to m12), while polling from 0 returns all 5 kept lines.
    config.limits.chatBacklogMax = 5;
    config.limits.chatFirstCount = 3;
    ServiceFixture f(config);
    f.signUp("alice1", "123456", f.here);
    for (int i = 1; i <= 12; ++i)
        f.service->sendstr(f.here, "alice1", "m" + std::to_string(i));
    QCOMPARE(fields(kChatLine, f.service->getsendstrfirst(f.here, 0, "alice1"), 3), (QStringList{"m10", "m11", "m12"}));
    QCOMPARE(fields(kChatLine, f.service->getsendstr(f.here, 0, "alice1"), 3),
             (QStringList{"m8", "m9", "m10", "m11", "m12"}));
}

void TestServiceCommunity::chatTextIsCheckedAndKeptInOneField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("shown");  // field 3 as the client reads it
    QTest::newRow("plain") << "你好" << q(reply::kChatTaken) << "你好";
    // The bars become full-width bars, so the client's pattern still finds the time in field 4.
    QTest::newRow("bar stays inside the text") << "a|b|c" << q(reply::kChatTaken) << "a｜b｜c";
    // Each of the two break characters becomes one space, so "a\r\nb" turns into "a" followed by
    // two spaces and "b".
    QTest::newRow("line breaks become spaces") << "a\r\nb" << q(reply::kChatTaken) << "a  b";
    QTest::newRow("empty") << "" << q(reply::kChatEmpty) << "";
    QTest::newRow("blank") << "   " << q(reply::kChatEmpty) << "";
    // 300 single-byte characters are accepted, and 301 is the first length refused.
    QTest::newRow("three hundred") << QString(300, 'x') << q(reply::kChatTaken) << QString(300, 'x');
    QTest::newRow("three hundred and one") << QString(301, 'x') << q(reply::kChatTooLong) << "";
}

void TestServiceCommunity::chatTextIsCheckedAndKeptInOneField()
{
    QFETCH(QString, text);
    QFETCH(QString, reply);
    QFETCH(QString, shown);
    ServiceFixture f;
    f.signUp("alice1", "123456", f.here);
    const QString answer = q(f.service->sendstr(f.here, "alice1", text.toStdString()));
    QCOMPARE(answer, reply);
    // The success marker appears in the answer exactly when the reply is the taken reply, never in
    // a refusal.
    QCOMPARE(answer.contains("发布成功"), reply == q(reply::kChatTaken));
    const std::string lines = f.service->getsendstrfirst(f.here, 0, "alice1");
    // A refused text leaves no line on the board, so the expected list is empty.
    QCOMPARE(fields(kChatLine, lines, 3), shown.isEmpty() ? QStringList{} : QStringList{shown});
    if (!shown.isEmpty())
        QVERIFY(kTimeText.match(fields(kChatLine, lines, 4).first()).hasMatch());
}

void TestServiceCommunity::keywordsAreRecommendedOnceAndListed()
{
    ServiceFixture f;
    f.signUp("alice1", "123456", f.here);
    f.signUp("bobbie", "123456", f.elsewhere);
    QCOMPARE(q(f.service->getkeyword(f.here)), QString());
    QCOMPARE(q(f.service->pubkeyword(f.here, "alice1", "Avatar")), q(reply::kKeywordTaken));
    QCOMPARE(q(f.service->pubkeyword(f.elsewhere, "bobbie", "周星驰")), q(reply::kKeywordTaken));
    // Duplicates are found regardless of letter case and regardless of who recommended the first
    // one.
    QCOMPARE(q(f.service->pubkeyword(f.elsewhere, "bobbie", "AVATAR")), q(reply::kKeywordDuplicate));
    const std::string list = f.service->getkeyword(f.here);
    // oldest first: the client lists the lines from the last to the first
    QCOMPARE(fields(kKeywordLine, list, 1), (QStringList{"Avatar", "周星驰"}));
    QCOMPARE(fields(kKeywordLine, list, 3), (QStringList{"alice1", "bobbie"}));
    // Every time field, field 2, must have the exact timestamp shape.
    for (const QString& time : fields(kKeywordLine, list, 2))
        QVERIFY(kTimeText.match(time).hasMatch());
}

void TestServiceCommunity::keywordInputIsChecked_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("reply");
    QTest::newRow("plain") << "让子弹飞" << q(reply::kKeywordTaken);
    // Accepted after trimming, and listed in its trimmed form, as the comparison below expects.
    QTest::newRow("trimmed") << "  让子弹飞 " << q(reply::kKeywordTaken);
    QTest::newRow("empty") << "" << q(reply::kKeywordEmpty);
    QTest::newRow("blank") << "  " << q(reply::kKeywordEmpty);
    QTest::newRow("bar") << "a|b" << q(reply::kKeywordBad);
    QTest::newRow("line break") << "a\nb" << q(reply::kKeywordBad);
    // Thirty-three characters is refused with the same reply as a bar or a line break.
    QTest::newRow("thirty-three") << QString(33, 'k') << q(reply::kKeywordBad);
}

void TestServiceCommunity::keywordInputIsChecked()
{
    QFETCH(QString, keyword);
    QFETCH(QString, reply);
    ServiceFixture f;
    f.signUp("alice1", "123456", f.here);
    QCOMPARE(q(f.service->pubkeyword(f.here, "alice1", keyword.toStdString())), reply);
    const QStringList listed = fields(kKeywordLine, f.service->getkeyword(f.here), 1);
    // Only an accepted keyword is listed, and it is listed trimmed.
    QCOMPARE(listed, reply == q(reply::kKeywordTaken) ? QStringList{keyword.trimmed()} : QStringList{});
}

void TestServiceCommunity::keywordDeletionByRecommenderOnly()
{
    ServiceFixture f;
    f.signUp("alice1", "123456", f.here);
    f.signUp("bobbie", "abcdef", f.elsewhere);
    f.service->pubkeyword(f.here, "alice1", "Avatar");
    // The right password is not enough: only the user who recommended the keyword may delete it.
    QCOMPARE(q(f.service->delkeyword(f.elsewhere, "bobbie", "abcdef", "avatar")), q(reply::kKeywordNotYours));
    // A wrong password gets the refusal prefix joined to the credentials reply, before any
    // ownership check could answer.
    QCOMPARE(q(f.service->delkeyword(f.here, "alice1", "wrong1", "avatar")),
             q(std::string(reply::kDeleteRefused) + reply::kWrongCredentials));
    // "avatar" deletes "Avatar", so the match ignores letter case.
    QCOMPARE(q(f.service->delkeyword(f.here, "alice1", "123456", "avatar")), q(reply::kDeleted));
    QCOMPARE(q(f.service->getkeyword(f.here)), QString());
}

void TestServiceCommunity::reportsAreStoredForTheOperators()
{
    ServiceFixture f;
    f.signUp("alice1", "123456", f.here);
    // The trailing line break is dropped when stored, but the bars stay, since a report is not
    // split into fields.
    const std::string text = "快播高清|x.rmvb|ABC无法观看，请核实。谢谢！\r\n";
    QCOMPARE(q(f.service->jubao(f.here, "alice1", text)), q(reply::kReportTaken));
    // Blanks and a line break alone count as empty.
    QCOMPARE(q(f.service->jubao(f.here, "alice1", "  \r\n")), q(reply::kReportEmpty));
    QCOMPARE(q(f.service->jubao(f.here, "alice1", std::string(1001, 'x'))), q(reply::kReportTooLong));
    // Only the first report is stored, because the refused ones leave nothing behind.
    const auto reports = f.storage->latestReports(10);
    QCOMPARE(reports.size(), std::size_t{1});
    QCOMPARE(q(reports[0].text), QString("快播高清|x.rmvb|ABC无法观看，请核实。谢谢！"));
    QCOMPARE(q(reports[0].user), QString("alice1"));
    // The sender's address is taken from the request, not from the text.
    QCOMPARE(q(reports[0].peer), q(f.here.peer));
}

void TestServiceCommunity::viewsAreListedNewestFirst()
{
    ServiceConfig config;
    // The list is capped at two, so of three views only the newest two are returned, newest first.
    config.limits.viewListMax = 2;
    ServiceFixture f(config);
    f.signUp("alice1", "123456", f.here);
    QCOMPARE(q(f.service->getView(f.here, "alice1")), QString());
    QCOMPARE(q(f.service->pubView(f.here, "alice1", "rzdf.rmvb", "http://h:8099/play/qzqvod.php?s=1&h=AB&f=rzdf",
                                  "快播高清", "姜文")),
             q(reply::kViewTaken));
    // The "$$" in the name is the list separator, so it is expected back as full-width dollar
    // signs.
    QCOMPARE(q(f.service->pubView(f.here, "alice1", "Pay$$Day", "http://h/qzyouku.php?vid=XM1&f=x", "优酷视频", "")),
             q(reply::kViewTaken));
    // Even a single dollar sign in the extra text is replaced, as field 5 below shows.
    QCOMPARE(q(f.service->pubView(f.here, "alice1", "盗梦空间", "https://h/qzqiyi.php?vid=ab&f=y", "奇艺高清", "a$b")),
             q(reply::kViewTaken));
    const std::string list = f.service->getView(f.here, "alice1");
    QCOMPARE(fields(kViewLine, list, 1), (QStringList{"alice1", "alice1"}));
    QCOMPARE(fields(kViewLine, list, 2), (QStringList{"盗梦空间", "Pay＄＄Day"}));
    QCOMPARE(fields(kViewLine, list, 3),
             (QStringList{"https://h/qzqiyi.php?vid=ab&f=y", "http://h/qzyouku.php?vid=XM1&f=x"}));
    QCOMPARE(fields(kViewLine, list, 4), (QStringList{"奇艺高清", "优酷视频"}));
    // An empty extra text stays an empty field and does not shift the time.
    QCOMPARE(fields(kViewLine, list, 5), (QStringList{"a＄b", ""}));
    for (const QString& time : fields(kViewLine, list, 6))
        QVERIFY(kTimeText.match(time).hasMatch());
}

void TestServiceCommunity::viewInputIsChecked_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "a.rmvb"
                           << "http://h/qzqvod.php?s=1"
                           << "快播高清" << true;
    // The scheme is matched regardless of letter case.
    QTest::newRow("https in capitals") << "a"
                                       << "HTTPS://h/x"
                                       << "56视频" << true;
    // Any scheme other than http or https is refused, as is an address holding a quote.
    QTest::newRow("script address") << "a"
                                    << "javascript:alert(1)"
                                    << "快播高清" << false;
    QTest::newRow("file address") << "a"
                                  << "file:///etc/passwd"
                                  << "快播高清" << false;
    QTest::newRow("quote in address") << "a"
                                      << "http://h/\"onclick=x"
                                      << "快播高清" << false;
    // A plain word that is not one of the accepted labels is refused.
    QTest::newRow("code instead of label") << "a"
                                           << "http://h/x"
                                           << "QVOD" << false;
    QTest::newRow("empty name") << ""
                                << "http://h/x"
                                << "快播高清" << false;
    QTest::newRow("line break in name") << "a\nb"
                                        << "http://h/x"
                                        << "快播高清" << false;
}

void TestServiceCommunity::viewInputIsChecked()
{
    QFETCH(QString, name);
    QFETCH(QString, url);
    QFETCH(QString, label);
    QFETCH(bool, accepted);
    ServiceFixture f;
    f.signUp("alice1", "123456", f.here);
    QCOMPARE(q(f.service->pubView(f.here, "alice1", name.toStdString(), url.toStdString(), label.toStdString(), "")),
             accepted ? q(reply::kViewTaken) : q(reply::kViewRefused));
    // A refused view stores nothing, and an accepted one stores exactly one entry.
    QCOMPARE(f.storage->latestViews(10).size(), std::size_t{accepted ? 1u : 0u});
}

QTEST_GUILESS_MAIN(TestServiceCommunity)
#include "TestServiceCommunity.moc"
