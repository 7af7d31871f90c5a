// The local checks of sign-in, registration and password change: the first failing check wins,
// characters (not bytes) are counted, nothing is trimmed, confirmations compare exactly.
#include "AccountInputChecks.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Expected messages, compared exactly: kShort for any field under six characters, the others for
// each mismatching confirmation; an empty QString means no problem.
const QString kShort = QStringLiteral("各项信息不得少于6位!");
const QString kPasswordsDiffer = QStringLiteral("两次输入的密码不同,请重新输入。");
const QString kSafecodesDiffer = QStringLiteral("两次输入的安全码不同,请重新输入。");
const QString kNewPasswordsDiffer = QStringLiteral("两次输入的新密码不同,请重新输入。");

}  // namespace

// Each *_data slot builds a table of named rows; the slot of the same name then runs once per row,
// fetches the columns by name and compares the returned message.
class TestAccountInputChecks : public QObject {
    Q_OBJECT
private slots:
    void signIn_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("problem");
        QTest::newRow("six and six") << u"abcdef"_s << u"123456"_s << QString();
        // Six characters is the smallest accepted length, and five in either field gives kShort.
        QTest::newRow("five-character name") << u"abcde"_s << u"12345678"_s << kShort;
        QTest::newRow("five-character password") << u"abcdefgh"_s << u"12345"_s << kShort;
        QTest::newRow("both empty") << QString() << QString() << kShort;
        // "  abcd" reaches six characters only because the two leading spaces count; a trimmed
        // name would have four and fail.
        QTest::newRow("spaces count") << u"  abcd"_s << u"123456 "_s << QString();
        QTest::newRow("six Chinese characters") << u"翠鸮快映用户"_s << u"密码密码密码"_s << QString();
        // Five Chinese characters are fifteen bytes in UTF-8 but still five characters, so the row
        // is short: length is counted in characters.
        QTest::newRow("five Chinese characters, ten bytes") << u"翠鸮快映用"_s << u"123456"_s << kShort;
    }
    void signIn()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(QString, problem);
        QCOMPARE(qz::signInInputProblem(userName, password), problem);
    }

    void registration_data()
    {
        QTest::addColumn<QStringList>("fields");  // name, password, again, safecode, again
        QTest::addColumn<QString>("problem");
        QTest::newRow("all six, matching")
            << QStringList{"abcdef", "123456", "123456", "safe12", "safe12"} << QString();
        QTest::newRow("short name") << QStringList{"abcde", "123456", "123456", "safe12", "safe12"} << kShort;
        // Confirmation fields are length-checked too, so a five-character confirmation reports
        // kShort rather than a mismatch.
        QTest::newRow("short confirmation") << QStringList{"abcdef", "123456", "12345", "safe12", "safe12"} << kShort;
        QTest::newRow("short safecode, rest right")
            << QStringList{"abcdef", "123456", "123456", "safe1", "safe1"} << kShort;
        // A short safecode and a password mismatch together give kShort: every length check runs
        // before any comparison.
        QTest::newRow("short beats mismatch") << QStringList{"abcdef", "123456", "654321", "safe1", "safe12"} << kShort;
        QTest::newRow("passwords differ in case")
            << QStringList{"abcdef", "Secret", "secret", "safe12", "safe12"} << kPasswordsDiffer;
        QTest::newRow("passwords differ in a space")
            << QStringList{"abcdef", "123456", "123456 ", "safe12", "safe12"} << kPasswordsDiffer;
        // Both pairs mismatch here and the password message wins, so the password pair is compared
        // before the safecode pair.
        QTest::newRow("both differ: password first")
            << QStringList{"abcdef", "123456", "654321", "safe12", "safe21"} << kPasswordsDiffer;
        QTest::newRow("safecodes differ")
            << QStringList{"abcdef", "123456", "123456", "safe12", "SAFE12"} << kSafecodesDiffer;
    }
    void registration()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, problem);
        // Each row supplies exactly five fields, in the order noted at the column; the fixed
        // indexes would run past a shorter list.
        const qz::RegistrationInput input{fields[0], fields[1], fields[2], fields[3], fields[4]};
        QCOMPARE(qz::registrationInputProblem(input), problem);
    }

    void passwordChange_data()
    {
        QTest::addColumn<QStringList>("fields");  // name, safecode, new password, again
        QTest::addColumn<QString>("problem");
        QTest::newRow("all six, matching") << QStringList{"abcdef", "safe12", "newpw1", "newpw1"} << QString();
        QTest::newRow("short safecode") << QStringList{"abcdef", "safe1", "newpw1", "newpw1"} << kShort;
        // "newpw" is both short and different from "newpw1"; kShort wins, as in registration.
        QTest::newRow("short confirmation and mismatch")
            << QStringList{"abcdef", "safe12", "newpw1", "newpw"} << kShort;
        QTest::newRow("new passwords differ in case")
            << QStringList{"abcdef", "safe12", "NewPw1", "newpw1"} << kNewPasswordsDiffer;
    }
    void passwordChange()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, problem);
        // Four fields per row, in the order noted at the column: name, safecode, new password,
        // confirmation.
        const qz::PasswordChangeInput input{fields[0], fields[1], fields[2], fields[3]};
        QCOMPARE(qz::passwordChangeInputProblem(input), problem);
    }
};

// QTEST_APPLESS_MAIN runs the slots without creating an application object.
QTEST_APPLESS_MAIN(TestAccountInputChecks)
#include "TestAccountInputChecks.moc"
