// Registration, sign-in and password change through the Service, with the stored secrets
// checked in the database file.
#include <QtTest>

#include "ServiceFixture.h"

using namespace qz::server;
using namespace qz::server::test;

class TestServiceAccounts : public QObject {
    Q_OBJECT

private slots:
    void registrationChecksItsInput_data();
    void registrationChecksItsInput();
    void namesAreUnique();
    void secretsAreStoredAsArgon2idHashes();
    void signInReplies_data();
    void signInReplies();
    void retiredVersionIsToldBeforeCredentials();
    void passwordChangeNeedsTheSecurityCode();
    void passwordChangeRetiresTheOldPasswordEverywhere();
    void refusedPasswordBeforeRegistrationDoesNotStick();
};

// Names take 6 to 20 characters and refuse a bar, a dollar sign, a leading space or a line break.
// Passwords of 5 or 65 characters are refused, and so is a security code of 5. Lengths count
// characters, not bytes, since six Chinese characters pass the minimum.
void TestServiceAccounts::registrationChecksItsInput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("safecode");
    QTest::addColumn<QString>("reply");
    const QString ok = q(reply::kRegistered);
    QTest::newRow("six characters each") << "abcdef"
                                         << "123456"
                                         << "654321" << ok;
    QTest::newRow("chinese name of six") << "翠鸮快映用户"
                                         << "密码密码密码"
                                         << "安全码安全码" << ok;
    QTest::newRow("name of twenty") << QString(20, 'n') << "123456"
                                    << "654321" << ok;
    QTest::newRow("name of five") << "abcde"
                                  << "123456"
                                  << "654321" << q(reply::kBadName);
    QTest::newRow("name of twenty-one") << QString(21, 'n') << "123456"
                                        << "654321" << q(reply::kBadName);
    QTest::newRow("bar in name") << "abc|def"
                                 << "123456"
                                 << "654321" << q(reply::kBadName);
    QTest::newRow("dollar in name") << "abc$$def"
                                    << "123456"
                                    << "654321" << q(reply::kBadName);
    QTest::newRow("leading space") << " abcdef"
                                   << "123456"
                                   << "654321" << q(reply::kBadName);
    QTest::newRow("line break in name") << "abc\ndef"
                                        << "123456"
                                        << "654321" << q(reply::kBadName);
    QTest::newRow("password of five") << "abcdef"
                                      << "12345"
                                      << "654321" << q(reply::kBadPassword);
    QTest::newRow("password of sixty-five") << "abcdef" << QString(65, 'p') << "654321" << q(reply::kBadPassword);
    QTest::newRow("security code of five") << "abcdef"
                                           << "123456"
                                           << "65432" << q(reply::kBadSafecode);
}

void TestServiceAccounts::registrationChecksItsInput()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, safecode);
    QFETCH(QString, reply);
    ServiceFixture f;
    QCOMPARE(q(f.service->userReg(f.here, name.toStdString(), password.toStdString(), safecode.toStdString(), "")),
             reply);
    // An account row exists exactly when the reply is kRegistered, so every refused registration
    // leaves storage untouched.
    QCOMPARE(f.storage->findUser(name.toStdString()).has_value(), reply == q(reply::kRegistered));
}

void TestServiceAccounts::namesAreUnique()
{
    ServiceFixture f;
    QCOMPARE(q(f.service->userReg(f.here, "zhangsan", "123456", "654321", "")), q(reply::kRegistered));
    // The second registration comes from another address but still collides on the name. It must
    // not overwrite the first, so the first password still signs in and the refused one does not.
    QCOMPARE(q(f.service->userReg(f.elsewhere, "zhangsan", "abcdef", "fedcba", "")), q(reply::kNameTaken));
    QCOMPARE(q(f.service->UserLogin(f.here, "zhangsan", "123456", "3.073")), q(reply::kLoggedIn));
    QCOMPARE(q(f.service->UserLogin(f.here, "zhangsan", "abcdef", "3.073")), q(reply::kLoginRefused));
}

void TestServiceAccounts::secretsAreStoredAsArgon2idHashes()
{
    ServiceFixture f;
    // zhangsan has no account in this fixture, which is why the referrer is expected to be dropped
    // below.
    QCOMPARE(q(f.service->userReg(f.here, "lisi-01", "clear-pass", "clear-safe", "zhangsan")), q(reply::kRegistered));
    const auto account = f.storage->findUser("lisi-01");
    QVERIFY(account.has_value());
    QVERIFY(account->passwordHash.starts_with("$argon2id$"));
    QVERIFY(account->safecodeHash.starts_with("$argon2id$"));
    QVERIFY(account->passwordHash != account->safecodeHash);
    QVERIFY(account->referrer.empty());  // a referrer that is no account is dropped

    // The main database file is read together with its write-ahead log when one exists, since
    // recent writes may sit only in the log. Neither may contain either clear secret.
    QFile file(QString::fromStdString(f.path()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    QFile wal(QString::fromStdString(f.path() + "-wal"));
    if (wal.open(QIODevice::ReadOnly))
        bytes += wal.readAll();
    QVERIFY(!bytes.contains("clear-pass"));
    QVERIFY(!bytes.contains("clear-safe"));
}

void TestServiceAccounts::signInReplies_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<bool>("retired");
    // Under the default configuration 3.073 is the oldest accepted version. Versions compare as
    // numbers, so 3.0730 equals 3.073 while 3.07 counts as 3.070 and falls below it. A version
    // that is no number, or empty, counts as retired, and passwords compare case-sensitively.
    QTest::newRow("right password, current version") << "123456"
                                                     << "3.073" << true << false;
    QTest::newRow("right password, newer version") << "123456"
                                                   << "3.1" << true << false;
    QTest::newRow("trailing zero is the same version") << "123456"
                                                       << "3.0730" << true << false;
    QTest::newRow("wrong password") << "1234567"
                                    << "3.073" << false << false;
    QTest::newRow("empty password") << ""
                                    << "3.073" << false << false;
    QTest::newRow("password in other case") << "ABCDEF"
                                            << "3.073" << false << false;
    QTest::newRow("older version") << "123456"
                                   << "3.072" << false << true;
    QTest::newRow("numerically older") << "123456"
                                       << "3.07" << false << true;
    QTest::newRow("version that is no number") << "123456"
                                               << "abc" << false << true;
    QTest::newRow("empty version") << "123456"
                                   << "" << false << true;
}

void TestServiceAccounts::signInReplies()
{
    QFETCH(QString, password);
    QFETCH(QString, version);
    QFETCH(bool, signedIn);
    QFETCH(bool, retired);
    ServiceFixture f;
    QCOMPARE(q(f.service->userReg(f.here, "wangwu", "123456", "654321", "")), q(reply::kRegistered));
    QCOMPARE(q(f.service->userReg(f.here, "abcdef", "abcdef", "654321", "")), q(reply::kRegistered));
    const QString answer = q(f.service->UserLogin(f.here, "wangwu", password.toStdString(), version.toStdString()));
    // A retired version never signs in even with the right password: no row of the table has
    // signedIn and retired both true.
    QCOMPARE(answer.contains(QChar(0x529F)), signedIn);  // 功
    QCOMPARE(answer.contains("请使用最新版"), retired);
    if (retired) {
        // The retirement reply carries the notice on its first line and the configured download
        // URL on its second.
        const QStringList lines = replyLines(answer.toStdString());
        QVERIFY(lines.first().contains("请使用最新版"));
        QCOMPARE(lines.value(1), q(f.service->config().downloadUrl));
    }
    // a sign-in is what lets the name-only operations act
    const bool live = q(f.service->upstatus(f.here, "wangwu", "", "")) == q(reply::kOnline);
    QCOMPARE(live, signedIn);
}

// With the minimum raised to 3.1, the version is checked before the account. An unknown name with
// any password therefore gets the retirement notice rather than a credential refusal.
void TestServiceAccounts::retiredVersionIsToldBeforeCredentials()
{
    ServiceConfig config;
    config.minimumClientVersion = "3.1";
    config.newestVersion = "3.1";
    ServiceFixture f(config);
    const QString answer = q(f.service->UserLogin(f.here, "nobody", "whatever", "3.073"));
    QVERIFY(answer.contains("请使用最新版"));
    QVERIFY(!answer.contains(QChar(0x529F)));
}

void TestServiceAccounts::passwordChangeNeedsTheSecurityCode()
{
    ServiceFixture f;
    QCOMPARE(q(f.service->userReg(f.here, "zhaoliu", "old-pass", "my-safe-code", "")), q(reply::kRegistered));
    // ChangePass takes the security code, not the old password, so presenting the old password is
    // refused. An unknown name gets the same reply as a wrong code.
    QCOMPARE(q(f.service->ChangePass(f.here, "zhaoliu", "old-pass", "new-pass")), q(reply::kSafecodeRefused));
    QCOMPARE(q(f.service->ChangePass(f.here, "nobody", "my-safe-code", "new-pass")), q(reply::kSafecodeRefused));
    // A five-character new password has its own refusal, and the old password keeps signing in
    // afterwards, so the refused change altered nothing.
    QCOMPARE(q(f.service->ChangePass(f.here, "zhaoliu", "my-safe-code", "short")), q(reply::kBadNewPassword));
    QCOMPARE(q(f.service->UserLogin(f.here, "zhaoliu", "old-pass", "3.073")), q(reply::kLoggedIn));
    QCOMPARE(q(f.service->ChangePass(f.here, "zhaoliu", "my-safe-code", "new-pass")), q(reply::kPasswordChanged));
    QCOMPARE(q(f.service->UserLogin(f.here, "zhaoliu", "old-pass", "3.073")), q(reply::kLoginRefused));
    QCOMPARE(q(f.service->UserLogin(f.here, "zhaoliu", "new-pass", "3.073")), q(reply::kLoggedIn));
}

void TestServiceAccounts::passwordChangeRetiresTheOldPasswordEverywhere()
{
    ServiceFixture f;
    f.signUp("sunqian", "old-pass", f.here);
    // the old password is in the fast cache after the sign-in and a search
    QCOMPARE(q(f.service->search2(f.here, "x", "sunqian", "old-pass")), q(reply::kNothingFound));
    // This succeeds because signUp registers with the security code "safe-" followed by the
    // password. It comes from another address than the sign-in, yet still ends that sign-in.
    QCOMPARE(q(f.service->ChangePass(f.elsewhere, "sunqian", "safe-old-pass", "new-pass")), q(reply::kPasswordChanged));
    // The search above cached the old password as accepted. The change must drop that entry, or
    // this search would still succeed.
    QCOMPARE(q(f.service->search2(f.here, "x", "sunqian", "old-pass")), q(reply::kWrongCredentials));
    // and the sign-in made with the old password is over, until the new one is proven
    QCOMPARE(q(f.service->sendstr(f.here, "sunqian", "hi")), q(reply::kNotSignedIn));
    // Proving the new password through a search restores the sign-in, so sendstr then gets
    // kChatTaken instead of kNotSignedIn.
    QCOMPARE(q(f.service->search2(f.here, "x", "sunqian", "new-pass")), q(reply::kNothingFound));
    QCOMPARE(q(f.service->sendstr(f.here, "sunqian", "hi")), q(reply::kChatTaken));
}

void TestServiceAccounts::refusedPasswordBeforeRegistrationDoesNotStick()
{
    ServiceFixture f;
    // A refusal for a name that has no account must not be remembered. After registering with that
    // very password, the same search succeeds.
    QCOMPARE(q(f.service->search2(f.here, "x", "latecomer", "pass-word")), q(reply::kWrongCredentials));
    QCOMPARE(q(f.service->userReg(f.here, "latecomer", "pass-word", "safe-code", "")), q(reply::kRegistered));
    QCOMPARE(q(f.service->search2(f.here, "x", "latecomer", "pass-word")), q(reply::kNothingFound));
    // a wrong password, refused once, stays refused; the right one still works afterwards
    QCOMPARE(q(f.service->search2(f.here, "x", "latecomer", "wrong-word")), q(reply::kWrongCredentials));
    QCOMPARE(q(f.service->search2(f.here, "x", "latecomer", "wrong-word")), q(reply::kWrongCredentials));
    QCOMPARE(q(f.service->search2(f.here, "x", "latecomer", "pass-word")), q(reply::kNothingFound));
}

QTEST_GUILESS_MAIN(TestServiceAccounts)
#include "TestServiceAccounts.moc"
