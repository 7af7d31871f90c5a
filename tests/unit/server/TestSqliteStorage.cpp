// SqliteStorage against real files: accounts, catalogue writes and their transactions, the
// community tables, retention, sign-ins, migrations of older files and concurrent use.
#include <atomic>
#include <thread>

#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include "storage/SqliteStatement.h"
#include "storage/SqliteStorage.h"

using namespace qz::server;

namespace {

// Builds an account whose two hashes embed the name, so a later findUser can show which row came
// back; createdAt is fixed at 100 because no test here reads it.
UserAccount account(const std::string& name)
{
    UserAccount a;
    a.name = name;
    a.passwordHash = "$argon2id$hash-of-" + name;
    a.safecodeHash = "$argon2id$safe-of-" + name;
    a.createdAt = 100;
    return a;
}

// The kind is fixed at QVOD and the second and fourth fields are constants, so two calls differ
// only in the hash unless a title is passed; the file name is the title with ".rmvb" added.
ResourceFields qvod(const std::string& hash, const std::string& title = "让子弹飞")
{
    return ResourceFields{"QVOD", "734003200", hash, "姜文 周润发", title, title + ".rmvb"};
}

// Runs one SQL statement on the file directly, as an older release or an operator would.
void rawExec(const std::string& path, const std::string& sql)
{
    // The handle starts null so that sqlite3_open can fill it in, and each call opens a separate
    // connection outside any SqliteStorage.
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases its buffer; on success error stays null
    // and the message is empty, and freeing a null pointer does nothing.
    const QString message = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(db);
    // This check comes after sqlite3_close, so a failing statement still closes the connection
    // before QVERIFY2 returns early.
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

using Seen = std::optional<std::int64_t>;

}  // namespace

// Each test opens its own SqliteStorage on a new file, so rows from one test or data row never
// reach another.
class TestSqliteStorage : public QObject {
    Q_OBJECT

private:
    // This directory is shared by every test in the run and lives as long as the test object, so
    // the files made in it are removed together when it is destroyed.
    QTemporaryDir dir_;
    int fileNumber_ = 0;
    // Pre-increment makes the first file s1.db, then s2.db, and so on; every data row calls this
    // again, so each row also gets a file of its own.
    std::string freshPath() { return dir_.filePath(QString("s%1.db").arg(++fileNumber_)).toStdString(); }

private slots:
    void usersAreUniqueByExactName_data();
    void usersAreUniqueByExactName();
    void textIsStoredLiterally();
    void passwordHashChanges();

    void publishCreditsOwnerInOneTransaction();
    void duplicateResourcesAreRefused_data();
    void duplicateResourcesAreRefused();
    void updateKeepsNumberAndRefusesClash();
    void deleteAndLookups();
    void resourcesOfListsNewestFirstWithLimit();
    void importIsIdempotentAndForEachIsOrdered();

    void chatKeepsNewestAfterIdOldestFirst();
    void chatAndViewsAreTrimmedToRetention();
    void keywordsAreUniqueByFoldedTextAndOwnedForDeletion();
    void viewsAndReportsNewestFirst();
    void writesForUnknownUsersAreRefused();

    void sessionsArePerUserAndAddress();
    void renewalNeedsARecentSession();
    void sessionsEndAndArePurged();

    void freshFileHasLatestSchema();
    void olderFileIsMigratedWithItsData_data();
    void olderFileIsMigratedWithItsData();
    void newerFileIsRefused();
    void reopeningKeepsData();

    void readersRunBesideWriter();
};

// The rows fix the rule that names are unique by their exact text: the same name is refused, while
// another letter case or one trailing space makes a different name; Chinese names follow the same
// rule.
void TestSqliteStorage::usersAreUniqueByExactName_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("secondCreated");
    QTest::newRow("same name") << "zhangsan"
                               << "zhangsan" << false;
    QTest::newRow("other case is another name") << "zhangsan"
                                                << "ZhangSan" << true;
    QTest::newRow("chinese same") << "张三丰的号"
                                  << "张三丰的号" << false;
    QTest::newRow("trailing space differs") << "lisi01"
                                            << "lisi01 " << true;
}

void TestSqliteStorage::usersAreUniqueByExactName()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, secondCreated);
    SqliteStorage storage(freshPath());
    // On an empty file the first create must succeed; only the result of the second create depends
    // on the row.
    QVERIFY(storage.createUser(account(first.toStdString())));
    QCOMPARE(storage.createUser(account(second.toStdString())), secondCreated);
    // The first name still carries its own password hash, so a refused second create did not
    // overwrite the row and an accepted one did not replace it.
    const auto found = storage.findUser(first.toStdString());
    QVERIFY(found.has_value());
    QCOMPARE(QString::fromStdString(found->passwordHash),
             QString::fromStdString("$argon2id$hash-of-" + first.toStdString()));
}

void TestSqliteStorage::textIsStoredLiterally()
{
    SqliteStorage storage(freshPath());
    // The name holds quotes, a statement end and an SQL comment; the test passes only if this is
    // kept as plain text, so the users table survives and "x", the part before the quote, matches
    // no user.
    const std::string hostile = "x'); DROP TABLE users; --";
    QVERIFY(storage.createUser(account(hostile)));
    QVERIFY(storage.findUser(hostile).has_value());
    QVERIFY(!storage.findUser("x").has_value());
    // The title holds a quoted condition that is always true; reading it back unchanged by its
    // number shows that it was stored as text.
    const auto published = storage.publishResource(hostile, qvod("ABC", "a' OR '1'='1"), 5, 1);
    QCOMPARE(published.outcome, WriteOutcome::Done);
    QCOMPARE(QString::fromStdString(storage.findResource(published.idx)->fields.title), QString("a' OR '1'='1"));
}

void TestSqliteStorage::passwordHashChanges()
{
    SqliteStorage storage(freshPath());
    QVERIFY(storage.createUser(account("wangwu")));
    QVERIFY(storage.updatePasswordHash("wangwu", "$argon2id$new"));
    QCOMPARE(QString::fromStdString(storage.findUser("wangwu")->passwordHash), QString("$argon2id$new"));
    // An unknown name returns false and no row is created.
    QVERIFY(!storage.updatePasswordHash("nobody", "$argon2id$new"));
}

void TestSqliteStorage::publishCreditsOwnerInOneTransaction()
{
    SqliteStorage storage(freshPath());
    QVERIFY(storage.createUser(account("owner1")));
    // The third argument becomes publishedAt (10 here, checked below), and one accepted publish
    // leaves owner1 with 1 point.
    const auto first = storage.publishResource("owner1", qvod("AAAA"), 10, 1);
    QCOMPARE(first.outcome, WriteOutcome::Done);
    QCOMPARE(storage.findUser("owner1")->points, std::int64_t{1});
    // a refused duplicate must not credit the owner
    QCOMPARE(storage.publishResource("owner1", qvod("AAAA"), 11, 1).outcome, WriteOutcome::Duplicate);
    QCOMPARE(storage.findUser("owner1")->points, std::int64_t{1});
    // The refused duplicate also left the first entry's owner and publish time as they were.
    const auto stored = storage.findResource(first.idx);
    QVERIFY(stored.has_value());
    QCOMPARE(QString::fromStdString(stored->owner), QString("owner1"));
    QCOMPARE(stored->publishedAt, std::int64_t{10});
    // An unknown owner gives NotFound; resourceCount staying at 1 shows that the failed publish
    // wrote no resource.
    QCOMPARE(storage.publishResource("ghost", qvod("BBBB"), 12, 1).outcome, WriteOutcome::NotFound);
    QCOMPARE(storage.resourceCount(), std::size_t{1});
}

// The rows fix the duplicate rule: a different kind always makes a different entry; a QVOD hash
// matches in any letter case, while YOUKU and TUDOU video ids match only when exactly equal.
void TestSqliteStorage::duplicateResourcesAreRefused_data()
{
    QTest::addColumn<QString>("kind1");
    QTest::addColumn<QString>("id1");
    QTest::addColumn<QString>("kind2");
    QTest::addColumn<QString>("id2");
    QTest::addColumn<bool>("duplicate");
    QTest::newRow("same hash") << "QVOD"
                               << "ABCDEF"
                               << "QVOD"
                               << "ABCDEF" << true;
    QTest::newRow("hash in other case") << "QVOD"
                                        << "ABCDEF"
                                        << "QVOD"
                                        << "abcdef" << true;
    QTest::newRow("same hash other kind") << "QVOD"
                                          << "ABCDEF"
                                          << "BDHD"
                                          << "ABCDEF" << false;
    QTest::newRow("video id is case-sensitive") << "YOUKU"
                                                << "XMabc"
                                                << "YOUKU"
                                                << "XMABC" << false;
    QTest::newRow("same video id") << "TUDOU"
                                   << "qbGZ_Kb"
                                   << "TUDOU"
                                   << "qbGZ_Kb" << true;
}

void TestSqliteStorage::duplicateResourcesAreRefused()
{
    QFETCH(QString, kind1);
    QFETCH(QString, id1);
    QFETCH(QString, kind2);
    QFETCH(QString, id2);
    QFETCH(bool, duplicate);
    SqliteStorage storage(freshPath());
    QVERIFY(storage.createUser(account("owner1")));
    // The sizes, titles and names differ between a and b, so only the kind and the id decide
    // whether b clashes with a.
    ResourceFields a{kind1.toStdString(), "1", id1.toStdString(), "", "t1", "n1"};
    ResourceFields b{kind2.toStdString(), "2", id2.toStdString(), "", "t2", "n2"};
    QCOMPARE(storage.publishResource("owner1", a, 1, 1).outcome, WriteOutcome::Done);
    QCOMPARE(storage.publishResource("owner1", b, 2, 1).outcome,
             duplicate ? WriteOutcome::Duplicate : WriteOutcome::Done);
    // The identity lookup succeeds in both cases: when b was refused it finds a, which has the
    // same identity (for QVOD the hash case does not matter), and when b was stored it finds b.
    QCOMPARE(storage.findResourceByIdentity(resourceIdentity(kind2.toStdString(), id2.toStdString())).has_value(),
             true);
}

void TestSqliteStorage::updateKeepsNumberAndRefusesClash()
{
    SqliteStorage storage(freshPath());
    QVERIFY(storage.createUser(account("owner1")));
    const auto a = storage.publishResource("owner1", qvod("AAAA"), 1, 1);
    const auto b = storage.publishResource("owner1", qvod("BBBB"), 2, 1);
    // Writing a's own hash back onto a does not clash with a itself; the title changes,
    // publishedAt stays 1, and updatedAt takes the third argument, 3.
    QCOMPARE(storage.updateResource(a.idx, qvod("AAAA", "新标题"), 3), WriteOutcome::Done);
    const auto updated = storage.findResource(a.idx);
    QCOMPARE(QString::fromStdString(updated->fields.title), QString("新标题"));
    QCOMPARE(updated->publishedAt, std::int64_t{1});
    QCOMPARE(updated->updatedAt, std::int64_t{3});
    // moving a onto b's hash would make two entries of one resource
    QCOMPARE(storage.updateResource(a.idx, qvod("bbbb"), 4), WriteOutcome::Duplicate);
    // The refused update changed nothing, so hashOrId is still "AAAA" and not "bbbb".
    QCOMPARE(QString::fromStdString(storage.findResource(a.idx)->fields.hashOrId), QString("AAAA"));
    // Only two numbers have been given out so far, so b.idx + 100 names no resource and the update
    // reports NotFound.
    QCOMPARE(storage.updateResource(b.idx + 100, qvod("CCCC"), 5), WriteOutcome::NotFound);
}

void TestSqliteStorage::deleteAndLookups()
{
    SqliteStorage storage(freshPath());
    QVERIFY(storage.createUser(account("owner1")));
    const auto a = storage.publishResource("owner1", qvod("AAAA"), 1, 1);
    // The second delete returns false because the row is already gone; the identity lookup misses
    // as well, so the delete removed the row and its identity together.
    QVERIFY(storage.deleteResource(a.idx));
    QVERIFY(!storage.deleteResource(a.idx));
    QVERIFY(!storage.findResource(a.idx).has_value());
    QVERIFY(!storage.findResourceByIdentity(resourceIdentity("QVOD", "AAAA")).has_value());
    // numbers are never given again, so a client holding an old number cannot reach a new resource
    const auto b = storage.publishResource("owner1", qvod("AAAA"), 2, 1);
    // The same identity is accepted again once the old entry is gone, and it gets a larger number
    // instead of reusing a.idx.
    QVERIFY(b.idx > a.idx);
}

void TestSqliteStorage::resourcesOfListsNewestFirstWithLimit()
{
    SqliteStorage storage(freshPath());
    QVERIFY(storage.createUser(account("owner1")));
    QVERIFY(storage.createUser(account("owner2")));
    std::vector<std::int64_t> mine;
    // owner2's entries are interleaved with owner1's, so resourcesOf has to filter by owner; the
    // publish time i rises with the loop, like the numbers.
    for (int i = 0; i < 5; ++i) {
        mine.push_back(storage.publishResource("owner1", qvod("A" + std::to_string(i)), i, 1).idx);
        storage.publishResource("owner2", qvod("B" + std::to_string(i)), i, 1);
    }
    // With a limit of 3 out of owner1's five entries, the newest three come back newest first:
    // list[0] is mine[4] and list[2] is mine[2].
    const auto list = storage.resourcesOf("owner1", 3);
    QCOMPARE(list.size(), std::size_t{3});
    QCOMPARE(list[0].idx, mine[4]);
    QCOMPARE(list[2].idx, mine[2]);
    for (const auto& r : list)
        QCOMPARE(QString::fromStdString(r.owner), QString("owner1"));
    // An owner who does not exist gives an empty list rather than an error.
    QVERIFY(storage.resourcesOf("nobody", 10).empty());
}

void TestSqliteStorage::importIsIdempotentAndForEachIsOrdered()
{
    SqliteStorage storage(freshPath());
    QVERIFY(storage.createUser(account("seeder")));
    std::vector<ResourceFields> entries;
    for (int i = 0; i < 50; ++i)
        entries.push_back(qvod("F" + std::to_string(i)));
    // All 50 distinct hashes go in on the first import, which returns 50; importing the same
    // entries again returns 0, so entries that clash are skipped and counted as 0 instead of
    // failing the call; an unknown importer also gives 0.
    QCOMPARE(storage.importResources("seeder", entries, 7), std::size_t{50});
    QCOMPARE(storage.importResources("seeder", entries, 8), std::size_t{0});
    QCOMPARE(storage.importResources("nobody", entries, 8), std::size_t{0});
    std::int64_t last = 0;
    std::size_t seen = 0;
    // The callback requires each idx to be greater than the previous one, starting from 0, so
    // forEachResource must visit the entries in rising order with positive numbers.
    storage.forEachResource([&](const StoredResource& r) {
        QVERIFY(r.idx > last);
        last = r.idx;
        ++seen;
    });
    QCOMPARE(seen, std::size_t{50});
}

void TestSqliteStorage::chatKeepsNewestAfterIdOldestFirst()
{
    SqliteStorage storage(freshPath());
    QVERIFY(storage.createUser(account("talker")));
    std::vector<std::int64_t> ids;
    for (int i = 0; i < 10; ++i)
        ids.push_back(*storage.addChatMessage("talker", "m" + std::to_string(i), 100 + i));
    // "After" means strictly after: ids[3] is m3, so m4 through m9 come back, six messages oldest
    // first, well inside the limit of 100.
    const auto after = storage.chatMessagesAfter(ids[3], 100);
    QCOMPARE(after.size(), std::size_t{6});
    QCOMPARE(QString::fromStdString(after.front().text), QString("m4"));
    QCOMPARE(QString::fromStdString(after.back().text), QString("m9"));
    // a bounded backlog keeps the newest, still in order
    const auto newest = storage.chatMessagesAfter(0, 3);
    QCOMPARE(newest.size(), std::size_t{3});
    QCOMPARE(QString::fromStdString(newest[0].text), QString("m7"));
    QCOMPARE(QString::fromStdString(newest[2].text), QString("m9"));
    QCOMPARE(QString::fromStdString(newest[2].user), QString("talker"));
    // A cursor at the newest id gives an empty backlog, not the last message again.
    QVERIFY(storage.chatMessagesAfter(ids.back(), 10).empty());
}

void TestSqliteStorage::chatAndViewsAreTrimmedToRetention()
{
    // The limits are small, so twelve inserts overflow both tables: chat should keep 5 messages
    // and views should keep 3.
    SqliteStorage::Options options;
    options.chatRetention = 5;
    options.viewRetention = 3;
    SqliteStorage storage(freshPath(), options);
    QVERIFY(storage.createUser(account("talker")));
    for (int i = 0; i < 12; ++i) {
        storage.addChatMessage("talker", "m" + std::to_string(i), i);
        // Time i rises with the loop, so m0 and v0 are the oldest rows and are trimmed first.
        storage.addView(ViewEntry{0, "talker", "v" + std::to_string(i), "http://h/p", "优酷视频", "", i});
    }
    const auto chat = storage.chatMessagesAfter(0, 100);
    QCOMPARE(chat.size(), std::size_t{5});
    // 12 − 5 = 7 older messages were trimmed, so the oldest one kept is m7; chat is listed oldest
    // first.
    QCOMPARE(QString::fromStdString(chat.front().text), QString("m7"));
    const auto views = storage.latestViews(100);
    QCOMPARE(views.size(), std::size_t{3});
    // Views are listed newest first, so v11 leads the three that remain (v9 to v11).
    QCOMPARE(QString::fromStdString(views.front().name), QString("v11"));
}

void TestSqliteStorage::keywordsAreUniqueByFoldedTextAndOwnedForDeletion()
{
    SqliteStorage storage(freshPath());
    QVERIFY(storage.createUser(account("alice1")));
    QVERIFY(storage.createUser(account("bobbie")));
    // addKeyword takes the text as shown and a folded form passed by the caller; uniqueness is
    // checked on the folded form, so bobbie's "AVATAR" clashes with alice1's "Avatar".
    QCOMPARE(storage.addKeyword("alice1", "Avatar", "avatar", 1), WriteOutcome::Done);
    QCOMPARE(storage.addKeyword("bobbie", "AVATAR", "avatar", 2), WriteOutcome::Duplicate);
    QCOMPARE(storage.addKeyword("bobbie", "周星驰", "周星驰", 3), WriteOutcome::Done);
    const auto list = storage.latestKeywords(10);
    // The test expects alice1's "Avatar", kept with its original case, first and bobbie's entry
    // second.
    QCOMPARE(list.size(), std::size_t{2});
    QCOMPARE(QString::fromStdString(list[0].keyword), QString("Avatar"));
    QCOMPARE(QString::fromStdString(list[1].user), QString("bobbie"));
    // Deletion matches both the owner and the folded text, so bobbie cannot remove alice1's
    // keyword but alice1 can.
    QVERIFY(!storage.deleteKeyword("bobbie", "avatar"));
    QVERIFY(storage.deleteKeyword("alice1", "avatar"));
    QCOMPARE(storage.latestKeywords(10).size(), std::size_t{1});
    // A limit of 1 caps the list at one entry.
    QCOMPARE(storage.latestKeywords(1).size(), std::size_t{1});
}

void TestSqliteStorage::viewsAndReportsNewestFirst()
{
    SqliteStorage storage(freshPath());
    QVERIFY(storage.createUser(account("viewer")));
    // Two views at times 1 and 2; latestViews puts the later one, "b", first.
    QVERIFY(storage.addView(ViewEntry{0, "viewer", "a.rmvb", "http://h/qzqvod.php?s=1", "快播高清", "x", 1}));
    QVERIFY(storage.addView(ViewEntry{0, "viewer", "b", "http://h/qzyouku.php?vid=1", "优酷视频", "", 2}));
    const auto views = storage.latestViews(10);
    QCOMPARE(views.size(), std::size_t{2});
    QCOMPARE(QString::fromStdString(views[0].name), QString("b"));
    QCOMPARE(QString::fromStdString(views[1].playUrl), QString("http://h/qzqvod.php?s=1"));
    // The report keeps the user and the peer address exactly as given.
    QVERIFY(storage.addReport(ResourceReport{0, "viewer", "10.0.0.1", "快播高清|x.rmvb|ABC无法观看", 5}));
    const auto reports = storage.latestReports(10);
    QCOMPARE(reports.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(reports[0].user), QString("viewer"));
    QCOMPARE(QString::fromStdString(reports[0].peer), QString("10.0.0.1"));
}

void TestSqliteStorage::writesForUnknownUsersAreRefused()
{
    // No user exists in this file, so every community write is refused: chat gives no id, a
    // keyword gives NotFound, and views and reports return false.
    SqliteStorage storage(freshPath());
    QVERIFY(!storage.addChatMessage("ghost", "hi", 1).has_value());
    QCOMPARE(storage.addKeyword("ghost", "k", "k", 1), WriteOutcome::NotFound);
    QVERIFY(!storage.addView(ViewEntry{0, "ghost", "n", "http://h", "优酷视频", "", 1}));
    QVERIFY(!storage.addReport(ResourceReport{0, "ghost", "p", "t", 1}));
    // The empty backlog shows that the refused chat message was not stored.
    QVERIFY(storage.chatMessagesAfter(0, 10).empty());
}

void TestSqliteStorage::sessionsArePerUserAndAddress()
{
    // The path is kept so that the second SqliteStorage reopens the same file after the first one
    // is destroyed at the end of the block.
    const std::string path = freshPath();
    {
        SqliteStorage storage(path);
        QVERIFY(storage.createUser(account("alice1")));
        QVERIFY(storage.createUser(account("bob222")));
        // openSession refuses a user who does not exist.
        QVERIFY(!storage.openSession("ghost", "10.0.0.1", 100));
        QVERIFY(storage.openSession("alice1", "10.0.0.1", 100));
        QVERIFY(storage.openSession("alice1", "10.0.0.2", 110));
        QVERIFY(storage.openSession("bob222", "10.0.0.1", 120));
        // opening again moves the time of that one only
        QVERIFY(storage.openSession("alice1", "10.0.0.1", 130));
        // the address is matched literally, with no pattern or case folding
        QVERIFY(storage.openSession("alice1", "fe80::A%1'--", 140));
    }
    SqliteStorage storage(path);  // kept in the file
    QCOMPARE(storage.sessionLastSeen("alice1", "10.0.0.1"), Seen(130));
    QCOMPARE(storage.sessionLastSeen("alice1", "10.0.0.2"), Seen(110));
    QCOMPARE(storage.sessionLastSeen("bob222", "10.0.0.1"), Seen(120));
    QCOMPARE(storage.sessionLastSeen("alice1", "fe80::A%1'--"), Seen(140));
    // This address differs from the stored one only in the case of one letter, and it finds
    // nothing.
    QCOMPARE(storage.sessionLastSeen("alice1", "fe80::a%1'--"), Seen());
    // Sessions are keyed by user and address together: bob222 never opened one from 10.0.0.2.
    QCOMPARE(storage.sessionLastSeen("bob222", "10.0.0.2"), Seen());
    QCOMPARE(storage.sessionLastSeen("ghost", "10.0.0.1"), Seen());
}

void TestSqliteStorage::renewalNeedsARecentSession()
{
    SqliteStorage storage(freshPath());
    QVERIFY(storage.createUser(account("alice1")));
    // As traced below, renewal needs an existing session whose last-seen time is at least the last
    // argument: 100 against 101 fails, 100 against 100 succeeds and sets the time to 200.
    QVERIFY(!storage.renewSession("alice1", "10.0.0.1", 200, 0));  // none to renew
    // A failed renewal does not create a session.
    QCOMPARE(storage.sessionLastSeen("alice1", "10.0.0.1"), Seen());
    QVERIFY(storage.openSession("alice1", "10.0.0.1", 100));
    QVERIFY(!storage.renewSession("alice1", "10.0.0.1", 200, 101));  // lapsed
    QCOMPARE(storage.sessionLastSeen("alice1", "10.0.0.1"), Seen(100));
    QVERIFY(storage.renewSession("alice1", "10.0.0.1", 200, 100));
    QCOMPARE(storage.sessionLastSeen("alice1", "10.0.0.1"), Seen(200));
    QVERIFY(!storage.renewSession("alice1", "10.0.0.2", 300, 0));  // another address
    QVERIFY(!storage.renewSession("ghost", "10.0.0.1", 300, 0));
}

void TestSqliteStorage::sessionsEndAndArePurged()
{
    SqliteStorage storage(freshPath());
    for (const char* name : {"alice1", "bob222", "carol3"})
        QVERIFY(storage.createUser(account(name)));
    QVERIFY(storage.openSession("alice1", "10.0.0.1", 100));
    QVERIFY(storage.openSession("alice1", "10.0.0.2", 100));
    QVERIFY(storage.openSession("alice1", "10.0.0.3", 100));
    QVERIFY(storage.openSession("bob222", "10.0.0.1", 100));
    QVERIFY(storage.openSession("carol3", "10.0.0.1", 150));

    // endSession returns true only while the pair exists, so the second call returns false.
    QVERIFY(storage.endSession("alice1", "10.0.0.1"));
    QVERIFY(!storage.endSession("alice1", "10.0.0.1"));
    QVERIFY(!storage.renewSession("alice1", "10.0.0.1", 120, 0));  // an ended one does not come back
    QCOMPARE(storage.sessionLastSeen("alice1", "10.0.0.1"), Seen());
    QCOMPARE(storage.sessionLastSeen("alice1", "10.0.0.2"), Seen(100));

    QCOMPARE(storage.endSessionsOf("alice1"), std::size_t{2});
    QCOMPARE(storage.sessionLastSeen("alice1", "10.0.0.3"), Seen());
    QCOMPARE(storage.sessionLastSeen("bob222", "10.0.0.1"), Seen(100));

    // purgeSessions(150) drops sessions last seen before 150: bob222 at 100 goes and carol3 at
    // exactly 150 stays, so the cut is strict and the count is 1.
    QCOMPARE(storage.purgeSessions(150), std::size_t{1});
    QCOMPARE(storage.sessionLastSeen("bob222", "10.0.0.1"), Seen());
    QCOMPARE(storage.sessionLastSeen("carol3", "10.0.0.1"), Seen(150));
}

void TestSqliteStorage::freshFileHasLatestSchema()
{
    SqliteStorage storage(freshPath());
    // A new file is created directly at the latest version.
    QCOMPARE(storage.schemaVersion(), SqliteStorage::kSchemaVersion);
}

void TestSqliteStorage::olderFileIsMigratedWithItsData_data()
{
    QTest::addColumn<int>("version");
    // There is one row for each version from 1 up to but not including the latest, so migration is
    // tried from every older starting point.
    for (int version = 1; version < SqliteStorage::kSchemaVersion; ++version)
        QTest::addRow("version %d", version) << version;
}

void TestSqliteStorage::olderFileIsMigratedWithItsData()
{
    QFETCH(int, version);
    const std::string path = freshPath();
    {
        SqliteStorage::Options old;
        // targetSchemaVersion makes the storage build the file at that older version; the user,
        // resource and chat writes are expected to work at every one of those versions.
        old.targetSchemaVersion = version;
        SqliteStorage storage(path, old);
        QCOMPARE(storage.schemaVersion(), version);
        QVERIFY(storage.createUser(account("veteran")));
        QCOMPARE(storage.publishResource("veteran", qvod("OLD1"), 1, 1).outcome, WriteOutcome::Done);
        QVERIFY(storage.addChatMessage("veteran", "旧消息", 2).has_value());
    }
    {
        // Default options migrate the file to kSchemaVersion and keep the user, the single
        // resource and the chat message.
        SqliteStorage storage(path);
        QCOMPARE(storage.schemaVersion(), SqliteStorage::kSchemaVersion);
        QVERIFY(storage.findUser("veteran").has_value());
        QCOMPARE(storage.resourceCount(), std::size_t{1});
        QCOMPARE(storage.chatMessagesAfter(0, 10).size(), std::size_t{1});
        // the later tables work on the migrated file
        QCOMPARE(storage.addKeyword("veteran", "旧片", "旧片", 3), WriteOutcome::Done);
        QVERIFY(storage.addView(ViewEntry{0, "veteran", "n", "http://h", "优酷视频", "", 4}));
        QVERIFY(storage.openSession("veteran", "10.0.0.1", 5));
        QCOMPARE(storage.sessionLastSeen("veteran", "10.0.0.1"), Seen(5));
    }
}

void TestSqliteStorage::newerFileIsRefused()
{
    const std::string path = freshPath();
    {
        // The block creates a file at the latest schema and closes it before the raw write.
        SqliteStorage storage(path);
    }
    // The file is marked one version ahead, and opening it must throw SqliteError instead of using
    // a schema this code does not know.
    rawExec(path, "UPDATE schema_version SET version = " + std::to_string(SqliteStorage::kSchemaVersion + 1));
    QVERIFY_THROWS_EXCEPTION(SqliteError, SqliteStorage storage(path));
}

void TestSqliteStorage::reopeningKeepsData()
{
    const std::string path = freshPath();
    std::int64_t idx = 0;
    {
        SqliteStorage storage(path);
        QVERIFY(storage.createUser(account("keeper")));
        // idx is kept outside the block so the reopened storage can look the resource up.
        idx = storage.publishResource("keeper", qvod("KEEP"), 1, 1).idx;
    }
    SqliteStorage storage(path);
    QCOMPARE(storage.schemaVersion(), SqliteStorage::kSchemaVersion);
    QCOMPARE(QString::fromStdString(storage.findResource(idx)->owner), QString("keeper"));
    // The point credited at publish time was written to the file, so it is still there after
    // reopening.
    QCOMPARE(storage.findUser("keeper")->points, std::int64_t{1});
}

void TestSqliteStorage::readersRunBesideWriter()
{
    SqliteStorage storage(freshPath());
    QVERIFY(storage.createUser(account("writer")));
    // Four reader threads loop until stop is set, while the main thread publishes 200 resources
    // and adds 200 chat messages through the same SqliteStorage object.
    std::atomic<bool> stop{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&] {
            while (!stop) {
                try {
                    const auto list = storage.resourcesOf("writer", 1000);
                    const auto count = storage.resourceCount();
                    if (list.size() > count + 1)  // writes may land between the two reads
                        ++failures;
                    storage.chatMessagesAfter(0, 20);
                } catch (const std::exception&) {
                    // Any exception during a read is counted instead of leaving the thread, where
                    // an uncaught exception would call std::terminate.
                    ++failures;
                }
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        QCOMPARE(storage.publishResource("writer", qvod("W" + std::to_string(i)), i, 1).outcome, WriteOutcome::Done);
        QVERIFY(storage.addChatMessage("writer", "w", i).has_value());
    }
    // stop is set only after all writes are done, and every reader is joined before the final
    // checks read the totals.
    stop = true;
    for (auto& t : readers)
        t.join();
    QCOMPARE(failures.load(), 0);
    QCOMPARE(storage.resourceCount(), std::size_t{200});
    // 200 accepted publishes leave writer with 200 points, so no credit was lost while the reads
    // ran alongside.
    QCOMPARE(storage.findUser("writer")->points, std::int64_t{200});
}

QTEST_GUILESS_MAIN(TestSqliteStorage)
#include "TestSqliteStorage.moc"
