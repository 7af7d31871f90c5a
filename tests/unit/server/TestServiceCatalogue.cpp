// Publishing, searching, listing, updating and deleting through the Service, and the version
// and play-host replies.
#include <atomic>
#include <thread>

#include <QRegularExpression>
#include <QtTest>

#include "ServiceFixture.h"

using namespace qz::server;
using namespace qz::server::test;

namespace {

// Seven bar-separated fields: the first six are lazy and the seventh greedy, so any extra bars end
// up in field 7. A file name such as "a|b.rmvb" stays whole there. Capture numbers run from 1 to
// 7.
const QRegularExpression kRecord("(.*?)\\|(.*?)\\|(.*?)\\|(.*?)\\|(.*?)\\|(.*?)\\|(.*)",
                                 QRegularExpression::CaseInsensitiveOption);

// last holds the line after the records: the match total for searches, the only record for a
// one-record listing, or the whole reply when it is a single message such as kNothingFound.
struct SearchReply {
    QStringList records;  // every line but the last
    QString last;
};

SearchReply parseSearch(const std::string& reply)
{
    QStringList lines = replyLines(reply);
    SearchReply r;
    r.last = lines.takeLast();
    r.records = lines;
    return r;
}

// Returns one entry per record so list comparisons stay aligned; a malformed line yields "<no
// match>" and makes the comparison fail visibly instead of shortening the list.
QStringList field(const QStringList& records, int n)
{
    QStringList out;
    for (const QString& line : records) {
        const auto m = kRecord.match(line);
        out << (m.hasMatch() ? m.captured(n) : QString("<no match>"));
    }
    return out;
}

}  // namespace

class TestServiceCatalogue : public QObject {
    Q_OBJECT

private slots:
    void publishChecksKindGroup_data();
    void publishChecksKindGroup();
    void publishChecksFields_data();
    void publishChecksFields();
    void publishingCreditsAPoint();
    void duplicatesAreRefused();

    void searchReplyShape();
    void searchFindsByTitleActorsAndName_data();
    void searchFindsByTitleActorsAndName();
    void searchOperationsSelectKinds();
    void searchIsBoundedButCountsEverything();
    void searchNeedsTheAccountsPassword_data();
    void searchNeedsTheAccountsPassword();
    void searchKeywordEdges_data();
    void searchKeywordEdges();

    void publishedListsAreTheCallersOwn();
    void updatesOnlyByOwnerWithPassword_data();
    void updatesOnlyByOwnerWithPassword();
    void updateIsSearchableAtOnce();
    void updateMayChangeKindWithinTheOperationsGroup();
    void deletesOnlyByOwnerWithPassword_data();
    void deletesOnlyByOwnerWithPassword();
    void deleteByHashOrVideoId();

    void versionReply();
    void playHostReply_data();
    void playHostReply();
    void catalogueSurvivesRestart();
    void searchesRunWhilePublishing();
};

// Each peer-to-peer code is accepted only by pubfile and each web code only by pubyoukufile. Codes
// are case-sensitive, and a display label or an empty code is refused as well.
void TestServiceCatalogue::publishChecksKindGroup_data()
{
    QTest::addColumn<bool>("web");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("accepted");
    for (const char* k : {"QVOD", "BDHD"}) {
        QTest::addRow("pubfile %s", k) << false << k << true;
        QTest::addRow("pubyoukufile %s", k) << true << k << false;
    }
    for (const char* k : {"YOUKU", "TUDOU", "QIYI", "LETV", "SOHU", "56"}) {
        QTest::addRow("pubyoukufile %s", k) << true << k << true;
        QTest::addRow("pubfile %s", k) << false << k << false;
    }
    QTest::newRow("pubfile lower-case code") << false << "qvod" << false;
    QTest::newRow("pubyoukufile lower-case code") << true << "youku" << false;
    QTest::newRow("pubfile label instead of code") << false << "快播高清" << false;
    QTest::newRow("pubfile empty code") << false << "" << false;
}

void TestServiceCatalogue::publishChecksKindGroup()
{
    QFETCH(bool, web);
    QFETCH(QString, kind);
    QFETCH(bool, accepted);
    ServiceFixture f;
    f.signUp("publisher", "123456", f.here);
    const std::string answer = web ? f.service->pubyoukufile(f.here, "publisher", "XMjM4NTk0", "让子弹飞", "姜文",
                                                             kind.toStdString(), "132:00")
                                   : f.service->pubfile(f.here, "publisher", "让子弹飞", "rzdf.rmvb", "734003200",
                                                        "0123456789ABCDEF", "姜文", kind.toStdString());
    if (accepted)
        QCOMPARE(q(answer), q(reply::kPublished));
    else
        QCOMPARE(q(answer), q(std::string(reply::kPublishRefused) + reply::kWrongKind));
    QCOMPARE(f.storage->resourceCount(), std::size_t{accepted ? 1u : 0u});
}

// Accepted and refused cases bracket the limits. A title of 200 characters passes and 201 fails,
// and blank or empty titles fail. Bars and line breaks are refused in title and actors, but a bar
// is allowed in the file name. A size of 21 digits or a non-number fails, and a hash of 65
// characters or a non-hexadecimal one fails, while a lower-case hash passes. An empty name fails,
// and so do actors of 201 characters.
void TestServiceCatalogue::publishChecksFields_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("hash");
    QTest::addColumn<QString>("actors");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "让子弹飞"
                           << "a.rmvb"
                           << "123"
                           << "ABC"
                           << "姜文" << true;
    QTest::newRow("bar in file name stays in field 7") << "让子弹飞"
                                                       << "a|b.rmvb"
                                                       << "1"
                                                       << "2"
                                                       << "" << true;
    QTest::newRow("lower-case hash") << "t"
                                     << "a.rmvb"
                                     << "1"
                                     << "abcdef"
                                     << "" << true;
    QTest::newRow("empty title") << ""
                                 << "a.rmvb"
                                 << "123"
                                 << "ABC"
                                 << "" << false;
    QTest::newRow("blank title") << "   "
                                 << "a.rmvb"
                                 << "123"
                                 << "ABC"
                                 << "" << false;
    QTest::newRow("title of 201") << QString(201, QChar(0x7247)) << "a.rmvb"
                                  << "123"
                                  << "ABC"
                                  << "" << false;
    QTest::newRow("title of 200") << QString(200, QChar(0x7247)) << "a.rmvb"
                                  << "123"
                                  << "ABC"
                                  << "" << true;
    QTest::newRow("bar in title") << "a|b"
                                  << "a.rmvb"
                                  << "123"
                                  << "ABC"
                                  << "" << false;
    QTest::newRow("bar in actors") << "t"
                                   << "a.rmvb"
                                   << "123"
                                   << "ABC"
                                   << "x|y" << false;
    QTest::newRow("line break in title") << "a\r\nb"
                                         << "a.rmvb"
                                         << "123"
                                         << "ABC"
                                         << "" << false;
    QTest::newRow("line break in name") << "t"
                                        << "a\nb.rmvb"
                                        << "123"
                                        << "ABC"
                                        << "" << false;
    QTest::newRow("size not a number") << "t"
                                       << "a.rmvb"
                                       << "12a"
                                       << "ABC"
                                       << "" << false;
    QTest::newRow("size of 21 digits") << "t"
                                       << "a.rmvb" << QString(21, '9') << "ABC"
                                       << "" << false;
    QTest::newRow("hash not hexadecimal") << "t"
                                          << "a.rmvb"
                                          << "123"
                                          << "XYZ"
                                          << "" << false;
    QTest::newRow("hash of 65") << "t"
                                << "a.rmvb"
                                << "123" << QString(65, 'A') << "" << false;
    QTest::newRow("empty name") << "t"
                                << ""
                                << "123"
                                << "ABC"
                                << "" << false;
    QTest::newRow("actors of 201") << "t"
                                   << "a.rmvb"
                                   << "123"
                                   << "ABC" << QString(201, 'x') << false;
}

void TestServiceCatalogue::publishChecksFields()
{
    QFETCH(QString, title);
    QFETCH(QString, name);
    QFETCH(QString, size);
    QFETCH(QString, hash);
    QFETCH(QString, actors);
    QFETCH(bool, accepted);
    ServiceFixture f;
    f.signUp("publisher", "123456", f.here);
    const QString answer = q(f.service->pubfile(f.here, "publisher", title.toStdString(), name.toStdString(),
                                                size.toStdString(), hash.toStdString(), actors.toStdString(), "BDHD"));
    QCOMPARE(answer == q(reply::kPublished), accepted);
    if (!accepted)
        QVERIFY(answer.startsWith(q(reply::kPublishRefused)));
    // whatever was accepted reads back as one well-formed record
    const SearchReply mine = parseSearch(f.service->getpublisher2(f.here, "publisher", "123456"));
    if (accepted) {
        // The greedy seventh group keeps a bar-containing name intact, which proves the stored
        // record still splits into exactly seven fields.
        QCOMPARE(field(QStringList{mine.last}, 7), QStringList{name});
        QCOMPARE(field(QStringList{mine.last}, 2), QStringList{"BDHD"});
    } else {
        QCOMPARE(mine.last, q(reply::kNothingPublished));
    }
}

// Each accepted publish adds one point whatever its group, and a refused one (empty title) adds
// none, giving 2 here.
void TestServiceCatalogue::publishingCreditsAPoint()
{
    ServiceFixture f;
    f.signUp("publisher", "123456", f.here);
    f.service->pubfile(f.here, "publisher", "a", "a.rmvb", "1", "A1", "", "QVOD");
    f.service->pubyoukufile(f.here, "publisher", "XM1", "b", "", "YOUKU", "1:00");
    f.service->pubfile(f.here, "publisher", "", "a.rmvb", "1", "A2", "", "QVOD");  // refused: no point
    QCOMPARE(f.storage->findUser("publisher")->points, std::int64_t{2});
}

// Duplicates are detected per kind and regardless of hash case: "abcd" under the same code as
// "ABCD" is refused even for another account. The same hash under a different code is accepted.
void TestServiceCatalogue::duplicatesAreRefused()
{
    ServiceFixture f;
    f.signUp("publisher", "123456", f.here);
    f.signUp("another1", "123456", f.here);
    QCOMPARE(q(f.service->pubfile(f.here, "publisher", "a", "a.rmvb", "1", "ABCD", "", "QVOD")), q(reply::kPublished));
    QCOMPARE(q(f.service->pubfile(f.here, "another1", "b", "b.rmvb", "2", "abcd", "", "QVOD")),
             q(std::string(reply::kPublishRefused) + reply::kDuplicate));
    QCOMPARE(q(f.service->pubfile(f.here, "another1", "b", "b.rmvb", "2", "abcd", "", "BDHD")), q(reply::kPublished));
}

void TestServiceCatalogue::searchReplyShape()
{
    ServiceFixture f;
    f.signUp("publisher", "123456", f.here);
    f.service->pubfile(f.here, "publisher", "让子弹飞 [2010]", "rzdf.rmvb", "734003200", "0123ABCD", "姜文 周润发",
                       "QVOD");
    f.service->pubyoukufile(f.here, "publisher", "XMjM4NTk0", "让子弹飞 高清", "姜文", "YOUKU", "132:05");
    const std::string raw = f.service->search2(f.here, "子弹", "publisher", "123456");
    // The reply has no trailing line break. Its last line is the total, here 2 for the two
    // published records.
    QVERIFY(!QString::fromStdString(raw).endsWith('\n'));
    const SearchReply r = parseSearch(raw);
    QCOMPARE(r.last, QString("2"));
    QCOMPARE(r.records.size(), 2);
    // newest first; web records carry duration and video id in fields 3 and 4, the title in 6 and 7
    QCOMPARE(field(r.records, 2), (QStringList{"YOUKU", "QVOD"}));
    QCOMPARE(field(r.records, 3), (QStringList{"132:05", "734003200"}));
    QCOMPARE(field(r.records, 4), (QStringList{"XMjM4NTk0", "0123ABCD"}));
    QCOMPARE(field(r.records, 5), (QStringList{"姜文", "姜文 周润发"}));
    QCOMPARE(field(r.records, 6), (QStringList{"让子弹飞 高清", "让子弹飞 [2010]"}));
    QCOMPARE(field(r.records, 7), (QStringList{"让子弹飞 高清", "rzdf.rmvb"}));
    // field 1 is the number that update and delete take
    const QString idx = field(r.records, 1).last();
    QCOMPARE(q(f.service->FileDel(f.here, idx.toStdString(), "publisher", "123456")), q(reply::kDeleted));
}

// A keyword matches a substring of the title, the actors or the file name. Latin text matches in
// any case and surrounding blanks are trimmed. "RZDF" can only hit through the file name, because
// that row's title is Chinese.
void TestServiceCatalogue::searchFindsByTitleActorsAndName_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QStringList>("names");  // field 7 of the records, newest first
    QTest::newRow("actor") << "周润发" << QStringList{"英雄本色.rmvb", "rzdf.rmvb"};
    QTest::newRow("title") << "盗梦" << QStringList{"Inception 盗梦空间"};
    QTest::newRow("file name") << "RZDF" << QStringList{"rzdf.rmvb"};
    QTest::newRow("latin, any case") << "iNcEpTiOn" << QStringList{"Inception 盗梦空间"};
    QTest::newRow("latin actor") << "dicaprio" << QStringList{"Inception 盗梦空间"};
    QTest::newRow("surrounding blanks ignored") << "  英雄  " << QStringList{"英雄本色.rmvb"};
    QTest::newRow("one character") << "飞" << QStringList{"rzdf.rmvb"};
}

void TestServiceCatalogue::searchFindsByTitleActorsAndName()
{
    QFETCH(QString, keyword);
    QFETCH(QStringList, names);
    ServiceFixture f;
    f.signUp("publisher", "123456", f.here);
    f.service->pubfile(f.here, "publisher", "让子弹飞", "rzdf.rmvb", "1", "A1", "姜文 周润发", "QVOD");
    f.service->pubyoukufile(f.here, "publisher", "XM2", "Inception 盗梦空间", "Leonardo DiCaprio", "TUDOU", "148:00");
    f.service->pubfile(f.here, "publisher", "英雄本色", "英雄本色.rmvb", "3", "A3", "周润发 张国荣", "BDHD");
    const SearchReply r = parseSearch(f.service->search2(f.here, keyword.toStdString(), "publisher", "123456"));
    // Records come newest first, so the actor search lists the third published row before the
    // first.
    QCOMPARE(field(r.records, 7), names);
    // Below the result bound, the total equals the number of records returned.
    QCOMPARE(r.last, QString::number(names.size()));
}

// search returns only the two peer-to-peer codes, search3 only the six web codes and search2 all
// eight. Each lists newest first, so codes appear in reverse publishing order.
void TestServiceCatalogue::searchOperationsSelectKinds()
{
    ServiceFixture f;
    f.signUp("publisher", "123456", f.here);
    const char* kinds[] = {"QVOD", "BDHD", "YOUKU", "TUDOU", "QIYI", "LETV", "SOHU", "56"};
    for (int i = 0; i < 8; ++i) {
        if (i < 2)
            f.service->pubfile(f.here, "publisher", "天下无贼", "t.rmvb", "1", "AB" + std::to_string(i), "刘德华",
                               kinds[i]);
        else
            f.service->pubyoukufile(f.here, "publisher", "id" + std::to_string(i), "天下无贼", "刘德华", kinds[i],
                                    "1:00");
    }
    const SearchReply p2p = parseSearch(f.service->search(f.here, "无贼", "publisher", "123456"));
    QCOMPARE(field(p2p.records, 2), (QStringList{"BDHD", "QVOD"}));
    QCOMPARE(p2p.last, QString("2"));
    const SearchReply all = parseSearch(f.service->search2(f.here, "无贼", "publisher", "123456"));
    QCOMPARE(all.last, QString("8"));
    const SearchReply web = parseSearch(f.service->search3(f.here, "无贼", "publisher", "123456"));
    QCOMPARE(field(web.records, 2), (QStringList{"56", "SOHU", "LETV", "QIYI", "TUDOU", "YOUKU"}));
    QCOMPARE(web.last, QString("6"));
}

void TestServiceCatalogue::searchIsBoundedButCountsEverything()
{
    ServiceFixture f;
    f.signUp("publisher", "123456", f.here);
    std::vector<ResourceFields> many;
    for (int i = 0; i < 600; ++i)
        many.push_back(ResourceFields{"QVOD", "1", "F" + std::to_string(i), "周星驰",
                                      "喜剧之王 第" + std::to_string(i) + "版", "x.rmvb"});
    // Rows are imported straight into storage, bypassing the service, and so need the catalogue
    // reload below before search can see them.
    QCOMPARE(f.storage->importResources("publisher", many, 1), std::size_t{600});
    f.service->reloadCatalogue();
    const SearchReply r = parseSearch(f.service->search2(f.here, "喜剧之王", "publisher", "123456"));
    // At most 500 records are returned while the total still counts all 600 matches. The first
    // record is the last one imported, number 599, so newest first also holds for imported rows.
    QCOMPARE(r.records.size(), 500);
    QCOMPARE(r.last, QString("600"));
    QCOMPARE(field(r.records, 6).first(), QString("喜剧之王 第599版"));
}

void TestServiceCatalogue::searchNeedsTheAccountsPassword_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right") << "publisher"
                           << "123456" << true;
    QTest::newRow("wrong") << "publisher"
                           << "1234567" << false;
    QTest::newRow("empty") << "publisher"
                           << "" << false;
    QTest::newRow("unknown user") << "stranger"
                                  << "123456" << false;
    QTest::newRow("empty user") << ""
                                << "123456" << false;
}

// Searches need the right password of an existing account, and they work from another address than
// the sign-in.
void TestServiceCatalogue::searchNeedsTheAccountsPassword()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    ServiceFixture f;
    QCOMPARE(q(f.service->userReg(f.here, "publisher", "123456", "654321", "")), q(reply::kRegistered));
    QCOMPARE(q(f.service->UserLogin(f.here, "publisher", "123456", "3.073")), q(reply::kLoggedIn));
    f.service->pubfile(f.here, "publisher", "让子弹飞", "a.rmvb", "1", "A1", "", "QVOD");
    // twice: the first answer may come from the full check, the second from the cache
    for (int round = 0; round < 2; ++round) {
        for (auto op : {&Service::search, &Service::search2}) {
            const QString answer = q(
                ((*f.service).*op)(f.elsewhere, "子弹", user.toStdString(), password.toStdString()));
            // In a fresh fixture the first resource gets number 1. Records end with a CR LF before
            // the total, and the empty actors field stays as two adjacent bars.
            QCOMPARE(answer, accepted ? QString("1|QVOD|1|A1||让子弹飞|a.rmvb\r\n1") : q(reply::kWrongCredentials));
        }
    }
}

// Blanks, including the ideographic space, count as no keyword, and 65 characters is too long. A
// line break inside the keyword or a lone bar matches nothing, even though records are joined with
// bars, so matching works on the fields rather than on the reply line.
void TestServiceCatalogue::searchKeywordEdges_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("reply");
    QTest::newRow("empty") << "" << q(reply::kNoKeyword);
    QTest::newRow("blanks only") << " \t　" << q(reply::kNoKeyword);
    QTest::newRow("nothing matches") << "周星驰" << q(reply::kNothingFound);
    QTest::newRow("line break inside") << "让子\n弹飞" << q(reply::kNothingFound);
    QTest::newRow("sixty-five characters") << QString(65, QChar(0x5B50)) << q(reply::kKeywordTooLong);
    QTest::newRow("bar finds nothing") << "|" << q(reply::kNothingFound);
}

void TestServiceCatalogue::searchKeywordEdges()
{
    QFETCH(QString, keyword);
    QFETCH(QString, reply);
    ServiceFixture f;
    f.signUp("publisher", "123456", f.here);
    f.service->pubfile(f.here, "publisher", "让子弹飞", "a.rmvb", "1", "A1", "", "QVOD");
    // All three search operations must give the same reply for each edge case.
    for (auto op : {&Service::search, &Service::search2, &Service::search3})
        QCOMPARE(q(((*f.service).*op)(f.here, keyword.toStdString(), "publisher", "123456")), reply);
}

// getpublisher2 lists all the caller's rows and getpublisher only the peer-to-peer ones, newest
// first and without a total line. Another account's rows never appear, and another account's
// password is refused.
void TestServiceCatalogue::publishedListsAreTheCallersOwn()
{
    ServiceFixture f;
    f.signUp("publisher", "123456", f.here);
    f.signUp("another1", "abcdef", f.elsewhere);
    QCOMPARE(q(f.service->getpublisher2(f.here, "publisher", "123456")), q(reply::kNothingPublished));
    f.service->pubfile(f.here, "publisher", "mine p2p", "a.rmvb", "1", "A1", "", "QVOD");
    f.service->pubyoukufile(f.here, "publisher", "XM1", "mine web", "", "SOHU", "1:00");
    f.service->pubfile(f.elsewhere, "another1", "theirs", "b.rmvb", "1", "B1", "", "QVOD");
    const QStringList all = replyLines(f.service->getpublisher2(f.here, "publisher", "123456"));
    QCOMPARE(field(all, 6), (QStringList{"mine web", "mine p2p"}));
    const QStringList p2p = replyLines(f.service->getpublisher(f.here, "publisher", "123456"));
    QCOMPARE(field(p2p, 6), QStringList{"mine p2p"});
    QCOMPARE(q(f.service->getpublisher2(f.here, "publisher", "abcdef")), q(reply::kWrongCredentials));
}

// A number with extra text is treated like a number that does not exist, not as an error of its
// own.
void TestServiceCatalogue::updatesOnlyByOwnerWithPassword_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("idx");  // "own" is replaced by the resource's number
    QTest::addColumn<QString>("reply");
    QTest::newRow("owner") << "publisher"
                           << "123456"
                           << "own" << q(reply::kUpdated);
    QTest::newRow("owner, wrong password") << "publisher"
                                           << "654321"
                                           << "own" << q(reply::kWrongCredentials);
    QTest::newRow("another user") << "another1"
                                  << "abcdef"
                                  << "own" << q(std::string(reply::kUpdateRefused) + reply::kNotOwner);
    QTest::newRow("no such number") << "publisher"
                                    << "123456"
                                    << "99999" << q(std::string(reply::kUpdateRefused) + reply::kNoSuchResource);
    QTest::newRow("number not a number") << "publisher"
                                         << "123456"
                                         << "1 OR 1=1"
                                         << q(std::string(reply::kUpdateRefused) + reply::kNoSuchResource);
}

void TestServiceCatalogue::updatesOnlyByOwnerWithPassword()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, idx);
    QFETCH(QString, reply);
    ServiceFixture f;
    f.signUp("publisher", "123456", f.here);
    f.signUp("another1", "abcdef", f.elsewhere);
    f.service->pubfile(f.here, "publisher", "旧标题", "a.rmvb", "1", "A1", "", "QVOD");
    f.service->pubyoukufile(f.here, "publisher", "XM1", "旧视频", "", "YOUKU", "1:00");
    const QStringList mine = replyLines(f.service->getpublisher2(f.here, "publisher", "123456"));
    // getpublisher2 lists newest first, so the web row published second sits at index 0 and the
    // peer-to-peer row at index 1.
    const std::string p2pIdx = idx == "own" ? field(mine, 1).at(1).toStdString() : idx.toStdString();
    const std::string webIdx = idx == "own" ? field(mine, 1).at(0).toStdString() : idx.toStdString();
    // fileupdate takes title, name, size, hash, actors and kind, while fileupdate2 takes kind,
    // duration, id, actors and title. Both must give the same reply for each case.
    QCOMPARE(q(f.service->fileupdate(f.here, p2pIdx, user.toStdString(), password.toStdString(), "新标题", "a.rmvb",
                                     "1", "A1", "", "QVOD")),
             reply);
    QCOMPARE(q(f.service->fileupdate2(f.here, webIdx, user.toStdString(), password.toStdString(), "YOUKU", "2:00",
                                      "XM1", "", "新视频")),
             reply);
    const bool changed = reply == q(reply::kUpdated);
    const QStringList after = replyLines(f.service->getpublisher2(f.here, "publisher", "123456"));
    // After any refusal both titles are unchanged, so a failure in one operation never
    // half-applies the other.
    QCOMPARE(field(after, 6), changed ? (QStringList{"新视频", "新标题"}) : (QStringList{"旧视频", "旧标题"}));
}

void TestServiceCatalogue::updateIsSearchableAtOnce()
{
    ServiceFixture f;
    f.signUp("publisher", "123456", f.here);
    f.service->pubfile(f.here, "publisher", "霸王别姬", "bwbj.rmvb", "1", "A1", "张国荣", "QVOD");
    const QString idx = field(replyLines(f.service->getpublisher2(f.here, "publisher", "123456")), 1).first();
    QCOMPARE(q(f.service->fileupdate(f.here, idx.toStdString(), "publisher", "123456", "阿飞正传", "afzz.rmvb", "2",
                                     "A1", "张国荣 张曼玉", "QVOD")),
             q(reply::kUpdated));
    // The update replaces the indexed text immediately: the old title no longer matches, and the
    // new actor finds the record under its unchanged number.
    QCOMPARE(q(f.service->search2(f.here, "霸王", "publisher", "123456")), q(reply::kNothingFound));
    const SearchReply r = parseSearch(f.service->search2(f.here, "张曼玉", "publisher", "123456"));
    QCOMPARE(r.records, QStringList{idx + "|QVOD|2|A1|张国荣 张曼玉|阿飞正传|afzz.rmvb"});
    // invalid updates leave the resource as it was
    QVERIFY(q(f.service->fileupdate(f.here, idx.toStdString(), "publisher", "123456", "x|y", "a.rmvb", "2", "A1", "",
                                    "QVOD"))
                .startsWith(q(reply::kUpdateRefused)));
    // The refused update, with a bar in the title, left the record findable under its current
    // title, still as one match.
    QCOMPARE(parseSearch(f.service->search2(f.here, "阿飞", "publisher", "123456")).last, QString("1"));
}

void TestServiceCatalogue::updateMayChangeKindWithinTheOperationsGroup()
{
    ServiceFixture f;
    f.signUp("publisher", "123456", f.here);
    f.service->pubfile(f.here, "publisher", "活着", "hz.rmvb", "1", "A1", "", "QVOD");
    const std::string idx =
        field(replyLines(f.service->getpublisher2(f.here, "publisher", "123456")), 1).first().toStdString();
    // fileupdate takes peer-to-peer codes only, fileupdate2 web codes only
    QCOMPARE(q(f.service->fileupdate(f.here, idx, "publisher", "123456", "活着", "hz.rmvb", "1", "A1", "", "YOUKU")),
             q(std::string(reply::kUpdateRefused) + reply::kWrongKind));
    QCOMPARE(q(f.service->fileupdate(f.here, idx, "publisher", "123456", "活着", "hz.rmvb", "1", "A1", "", "BDHD")),
             q(reply::kUpdated));
    // a peer-to-peer row turned into a web video through the update dialog
    QCOMPARE(q(f.service->fileupdate2(f.here, idx, "publisher", "123456", "LETV", "132:00", "1234567", "葛优", "活着")),
             q(reply::kUpdated));
    const SearchReply web = parseSearch(f.service->search3(f.here, "活着", "publisher", "123456"));
    QCOMPARE(web.records, QStringList{q(idx) + "|LETV|132:00|1234567|葛优|活着|活着"});
    QCOMPARE(q(f.service->search(f.here, "活着", "publisher", "123456")), q(reply::kNothingFound));
}

void TestServiceCatalogue::deletesOnlyByOwnerWithPassword_data()
{
    QTest::addColumn<bool>("web");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("deleted");
    for (bool web : {false, true}) {
        const char* op = web ? "FileDel2" : "FileDel";
        QTest::addRow("%s owner", op) << web << "publisher"
                                      << "123456" << true;
        QTest::addRow("%s owner, wrong password", op) << web << "publisher"
                                                      << "abcdef" << false;
        QTest::addRow("%s another user", op) << web << "another1"
                                             << "abcdef" << false;
        QTest::addRow("%s unknown user", op) << web << "stranger"
                                             << "123456" << false;
    }
}

// Only the owner with the right password deletes. Every other case replies with the delete refusal
// prefix and leaves the row both searchable and stored.
void TestServiceCatalogue::deletesOnlyByOwnerWithPassword()
{
    QFETCH(bool, web);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, deleted);
    ServiceFixture f;
    f.signUp("publisher", "123456", f.here);
    f.signUp("another1", "abcdef", f.elsewhere);
    if (web)
        f.service->pubyoukufile(f.here, "publisher", "XM1", "大话西游", "", "QIYI", "95:00");
    else
        f.service->pubfile(f.here, "publisher", "大话西游", "dhxy.rmvb", "1", "A1", "", "QVOD");
    const std::string idx =
        field(replyLines(f.service->getpublisher2(f.here, "publisher", "123456")), 1).first().toStdString();
    const auto op = web ? &Service::FileDel2 : &Service::FileDel;
    const QString answer = q(((*f.service).*op)(f.here, idx, user.toStdString(), password.toStdString()));
    QCOMPARE(answer == q(reply::kDeleted), deleted);
    if (!deleted)
        QVERIFY(answer.startsWith(q(reply::kDeleteRefused)));
    QCOMPARE(q(f.service->search2(f.here, "西游", "publisher", "123456")) == q(reply::kNothingFound), deleted);
    QCOMPARE(f.storage->resourceCount(), std::size_t{deleted ? 0u : 1u});
    // a second deletion of the same number finds nothing
    if (deleted)
        QCOMPARE(q(((*f.service).*op)(f.here, idx, "publisher", "123456")),
                 q(std::string(reply::kDeleteRefused) + reply::kNoSuchResource));
}

// filedel3 finds rows by code and hash or video id. The BDHD row is found whether its code is in
// the first argument or the second. Hashes match in any case ("abcdef" deletes "ABCDEF") but video
// ids do not ("xmid1" misses "XMid1"). A wrong password gets the refusal prefix followed by
// kWrongCredentials.
void TestServiceCatalogue::deleteByHashOrVideoId()
{
    ServiceFixture f;
    f.signUp("publisher", "123456", f.here);
    f.signUp("another1", "abcdef", f.elsewhere);
    f.service->pubfile(f.here, "publisher", "a", "a.rmvb", "1", "ABCDEF", "", "BDHD");
    f.service->pubyoukufile(f.here, "publisher", "XMid1", "b", "", "YOUKU", "1:00");
    QCOMPARE(q(f.service->filedel3(f.here, "BDHD", "", "abcdef", "another1", "abcdef")),
             q(std::string(reply::kDeleteRefused) + reply::kNotOwner));
    QCOMPARE(q(f.service->filedel3(f.here, "QVOD", "BDHD", "abcdef", "publisher", "123456")), q(reply::kDeleted));
    QCOMPARE(q(f.service->filedel3(f.here, "YOUKU", "", "xmid1", "publisher", "123456")),
             q(std::string(reply::kDeleteRefused) + reply::kNoSuchResource));
    QCOMPARE(q(f.service->filedel3(f.here, "YOUKU", "", "XMid1", "publisher", "654321")),
             q(std::string(reply::kDeleteRefused) + reply::kWrongCredentials));
    QCOMPARE(q(f.service->filedel3(f.here, "YOUKU", "", "XMid1", "publisher", "123456")), q(reply::kDeleted));
    QCOMPARE(f.storage->resourceCount(), std::size_t{0});
}

void TestServiceCatalogue::versionReply()
{
    ServiceConfig config;
    config.newestVersion = "3.1";
    config.downloadUrl = "http://example.org/update";
    ServiceFixture f(config);
    // getversion replies with the newest version, then the download URL; the default newest
    // version is 3.073.
    QCOMPARE(replyLines(f.service->getversion(f.here)), (QStringList{"3.1", "http://example.org/update"}));
    ServiceFixture defaults;
    QCOMPARE(replyLines(defaults.service->getversion(defaults.here)).first(), QString("3.073"));
}

void TestServiceCatalogue::playHostReply_data()
{
    QTest::addColumn<QStringList>("hosts");
    QTest::newRow("one host") << QStringList{"http://127.0.0.1:8099/play"};
    QTest::newRow("three hosts") << QStringList{"http://a/play", "http://b", "https://c:81/p"};
}

void TestServiceCatalogue::playHostReply()
{
    QFETCH(QStringList, hosts);
    ServiceConfig config;
    config.playHosts.clear();
    for (const QString& h : hosts)
        config.playHosts.push_back(h.toStdString());
    ServiceFixture f(config);
    const QStringList lines = replyLines(f.service->getplayurl(f.here));
    // the client draws among all lines but the last: those must be exactly the configured hosts
    QCOMPARE(lines.size(), hosts.size() + 1);
    QCOMPARE(lines.mid(0, lines.size() - 1), hosts);
    QVERIFY(hosts.contains(lines.last()));
}

void TestServiceCatalogue::catalogueSurvivesRestart()
{
    ServiceFixture f;
    f.signUp("publisher", "123456", f.here);
    f.service->pubfile(f.here, "publisher", "让子弹飞", "a.rmvb", "1", "A1", "", "QVOD");
    f.service->pubfile(f.here, "publisher", "霸王别姬", "b.rmvb", "1", "A2", "", "QVOD");
    const std::string idx =
        field(replyLines(f.service->getpublisher2(f.here, "publisher", "123456")), 1).first().toStdString();
    // The newest row is deleted before the restart, so only one resource should survive in the
    // database.
    QCOMPARE(q(f.service->FileDel(f.here, idx, "publisher", "123456")), q(reply::kDeleted));
    // The service is dropped first because it was built over the storage object that the next line
    // replaces.
    f.service.reset();
    f.storage = std::make_unique<SqliteStorage>(f.path());
    ServiceConfig config;
    config.passwordHashing = PasswordHashLimits::minimal();
    Service restarted(*f.storage, config);
    // A service constructed over reopened storage loads the catalogue at once, without
    // reloadCatalogue. Both the surviving row and the account still work.
    QCOMPARE(restarted.catalogueSize(), std::size_t{1});
    QCOMPARE(parseSearch(restarted.search2(f.here, "子弹", "publisher", "123456")).last, QString("1"));
    QCOMPARE(q(restarted.search2(f.here, "霸王", "publisher", "123456")), q(reply::kNothingFound));
}

void TestServiceCatalogue::searchesRunWhilePublishing()
{
    ServiceFixture f;
    f.signUp("publisher", "123456", f.here);
    std::atomic<bool> stop{false};
    std::atomic<int> malformed{0};
    std::atomic<int> searches{0};
    std::vector<std::thread> searchers;
    for (int t = 0; t < 4; ++t) {
        // Four threads search until stop is set. Each reply must be either kNothingFound or well
        // formed: a numeric total no smaller than the record count, at most 500 records, and seven
        // fields on every line.
        searchers.emplace_back([&] {
            while (!stop) {
                const std::string raw = f.service->search2(f.here, "并发", "publisher", "123456");
                ++searches;
                if (raw == reply::kNothingFound)
                    continue;
                const SearchReply r = parseSearch(raw);
                bool ok = false;
                const int total = r.last.toInt(&ok);
                if (!ok || total < r.records.size() || r.records.size() > 500)
                    ++malformed;
                for (const QString& line : r.records)
                    if (!kRecord.match(line).hasMatch())
                        ++malformed;
            }
        });
    }
    // Of 300 publishes, every third (i = 0, 3, ..., 297, that is 100 of them) is followed by
    // deleting the newest row, which is the one just published. That leaves 300 - 100 = 200
    // matches.
    for (int i = 0; i < 300; ++i) {
        const std::string hash = "C" + std::to_string(i);
        QCOMPARE(q(f.service->pubfile(f.here, "publisher", "并发测试" + std::to_string(i), "c.rmvb", "1", hash, "",
                                      "QVOD")),
                 q(reply::kPublished));
        if (i % 3 == 0) {
            const std::string idx =
                field(replyLines(f.service->getpublisher2(f.here, "publisher", "123456")), 1).first().toStdString();
            QCOMPARE(q(f.service->FileDel(f.here, idx, "publisher", "123456")), q(reply::kDeleted));
        }
    }
    // The searchers are stopped and joined before the counters are read. searches must be positive
    // to show the threads actually overlapped the publishing.
    stop = true;
    for (auto& t : searchers)
        t.join();
    QCOMPARE(malformed.load(), 0);
    QVERIFY(searches.load() > 0);
    QCOMPARE(parseSearch(f.service->search2(f.here, "并发", "publisher", "123456")).last, QString("200"));
}

QTEST_GUILESS_MAIN(TestServiceCatalogue)
#include "TestServiceCatalogue.moc"
