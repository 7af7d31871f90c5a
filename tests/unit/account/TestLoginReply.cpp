// How the login window reads the sign-in reply: "功" anywhere wins, then "请使用最新版" (only the
// first line is the question), everything else is shown whole.
#include "LoginReply.h"

#include <QTest>

using qz::LoginReply;
using Kind = qz::LoginReply::Kind;
using namespace Qt::StringLiterals;

// Registers the enum with the meta-type system so addColumn<Kind> and QFETCH can carry it in the
// data table.
Q_DECLARE_METATYPE(qz::LoginReply::Kind)

class TestLoginReply : public QObject {
    Q_OBJECT
private slots:
    void interpretsReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");

        QTest::newRow("success") << u"登录成功"_s << Kind::Success << QString();
        QTest::newRow("marker inside another word") << u"功夫影迷,欢迎回来"_s << Kind::Success << QString();
        // A reply holding both markers is Success even though the version marker comes on the
        // first line.
        QTest::newRow("success beats withdrawn") << u"请使用最新版\r\n登录成功"_s << Kind::Success << QString();
        QTest::newRow("withdrawn, one line") << u"您使用的版本已经停用,请使用最新版程序。"_s << Kind::Withdrawn
                                             << u"您使用的版本已经停用,请使用最新版程序。"_s;
        // Only the part before the first line break is kept: here the CR LF and the link line
        // after it are dropped.
        QTest::newRow("withdrawn, CR LF lines") << u"版本已停用,请使用最新版。是否更新？\r\nhttp://h/dl.html\r\n"_s
                                                << Kind::Withdrawn << u"版本已停用,请使用最新版。是否更新？"_s;
        QTest::newRow("withdrawn, LF lines")
            << u"请使用最新版\nsecond\nthird"_s << Kind::Withdrawn << u"请使用最新版"_s;
        // The marker may sit on any line, yet the text is still the first line, which need not
        // contain the marker.
        QTest::newRow("withdrawn marker on a later line")
            << u"版本过旧\n请使用最新版"_s << Kind::Withdrawn << u"版本过旧"_s;
        QTest::newRow("refusal shown whole") << u"账号或密码错误,请重新输入。\r\n第二行"_s << Kind::Refused
                                             << u"账号或密码错误,请重新输入。\r\n第二行"_s;
        QTest::newRow("part of the withdrawn marker") << u"最新版已发布"_s << Kind::Refused << u"最新版已发布"_s;
        QTest::newRow("empty reply") << QString() << Kind::Refused << QString();
    }
    void interpretsReply()
    {
        QFETCH(QString, reply);
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        // Kind and text are compared together as one LoginReply, so a right kind with the wrong
        // text still fails.
        const LoginReply expected{kind, text};
        QCOMPARE(qz::interpretLoginReply(reply), expected);
    }
};

QTEST_APPLESS_MAIN(TestLoginReply)
#include "TestLoginReply.moc"
