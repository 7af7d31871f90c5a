// The qzcall program against a front over stand-in operations: what it prints, how it exits.
#include "EchoOperations.h"
#include "FrontRunner.h"

#include <QProcess>
#include <QtTest>

// The qzcall executable at QZCALL_PATH runs as a child process: once per row of run_data against a
// fresh front, and once more with --list and no front at all.
class TestQzCall : public QObject {
    Q_OBJECT

private slots:
    void run_data();
    void run();
    void listNamesEveryOperation();
};

void TestQzCall::run_data()
{
    QTest::addColumn<QStringList>("arguments");  // "{host}" stands for the front's host:port
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");  // standard output expected exactly, when not empty

    // As the expected texts show, a successful call prints the operation name and then each
    // argument, each followed by a newline, so empty arguments come back as empty lines and
    // option-like words after the operation pass through untouched.
    QTest::newRow("no arguments") << QStringList{"--host", "{host}", "getversion"} << 0 << "getversion\n";
    QTest::newRow("texts and an integer")
        << QStringList{"--host", "{host}", "getsendstr", "-5", "用户 甲"} << 0 << "getsendstr\n-5\n用户 甲\n";
    QTest::newRow("empty arguments kept")
        << QStringList{"--host", "{host}", "upstatus", "u", "", ""} << 0 << "upstatus\nu\n\n\n";
    QTest::newRow("option-like argument after the operation")
        << QStringList{"--host", "{host}", "jubao", "--list", "-x"} << 0 << "jubao\n--list\n-x\n";
    // Rows expecting exit code 2 and rows expecting 1 are kept apart: the 2s are faults in the
    // command line itself, and the 1s are failures met while making the call.
    QTest::newRow("unknown operation") << QStringList{"--host", "{host}", "dropTables"} << 2 << QString();
    QTest::newRow("operation name in the wrong case")
        << QStringList{"--host", "{host}", "GetVersion"} << 2 << QString();
    QTest::newRow("too few arguments") << QStringList{"--host", "{host}", "search2", "a"} << 2 << QString();
    QTest::newRow("no operation") << QStringList{"--host", "{host}"} << 2 << QString();
    QTest::newRow("unreadable host") << QStringList{"--host", "a:b:c", "getversion"} << 2 << QString();
    QTest::newRow("idx not a number") << QStringList{"--host", "{host}", "getsendstr", "x", "u"} << 1 << QString();
    // Port 1 on loopback is taken to have no listener, so the connection fails and the program
    // exits with 1.
    QTest::newRow("nobody listening") << QStringList{"--host", "127.0.0.1:1", "getversion"} << 1 << QString();
    QTest::newRow("operation fails inside")
        << QStringList{"--host", "{host}", "jubao", "!throw", "x"} << 1 << QString();
}

void TestQzCall::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    EchoOperations ops;
    FrontRunner runner(ops);
    arguments.replaceInStrings(QStringLiteral("{host}"), QStringLiteral("127.0.0.1:%1").arg(runner.port()));

    QProcess qzcall;
    qzcall.start(QStringLiteral(QZCALL_PATH), arguments);
    // The 60-second bound turns a hung child into a failed row rather than a stuck test run.
    QVERIFY(qzcall.waitForFinished(60000));
    QCOMPARE(qzcall.exitStatus(), QProcess::NormalExit);
    QCOMPARE(qzcall.exitCode(), exitCode);
    const QByteArray out = qzcall.readAllStandardOutput();
    const QByteArray err = qzcall.readAllStandardError();
    if (exitCode == 0) {
        QCOMPARE(QString::fromUtf8(out), output);
        QVERIFY(err.isEmpty());
    } else {
        // One line saying why, nothing on standard output.
        QVERIFY(out.isEmpty());
        // The error text must be exactly one line: it starts with "qzcall: ", holds a single
        // newline, and that newline is the last byte.
        QVERIFY2(err.startsWith("qzcall: ") && err.endsWith('\n') && err.count('\n') == 1, err.constData());
    }
}

void TestQzCall::listNamesEveryOperation()
{
    QProcess qzcall;
    qzcall.start(QStringLiteral(QZCALL_PATH), {QStringLiteral("--list")});
    QVERIFY(qzcall.waitForFinished(60000));
    QCOMPARE(qzcall.exitCode(), 0);
    const QStringList lines =
        QString::fromUtf8(qzcall.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // There are 28 lines, one per operation. Each gives the name and then its parameters, with
    // ":int" marking an integer parameter, as the getsendstr line shows.
    QCOMPARE(lines.size(), 28);
    QCOMPARE(lines.first(), QStringLiteral("userReg uName uPass safecode tjr"));
    QVERIFY(lines.contains(QStringLiteral("getsendstr idx:int uName")));
    QVERIFY(lines.contains(QStringLiteral("pubyoukufile uName fileid filetitle dyzhuyan playerType dytime")));
    QVERIFY(lines.contains(QStringLiteral("getversion")));
}

QTEST_GUILESS_MAIN(TestQzCall)
#include "TestQzCall.moc"
