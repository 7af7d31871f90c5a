// The command line over the configuration files: where new service proxies go after the start.
#include "ProgramConfig.h"
#include "ProgramOptions.h"
#include "ServiceProxy.h"

#include "TestFiles.h"
#include "qzconfig.h"

#include <QTemporaryDir>
#include <QTest>

class TestProgramOptions : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    QTemporaryDir system_;

private slots:
    void initTestCase()
    {
        QVERIFY(home_.isValid() && system_.isValid());
        // Points the user and system configuration lookups at the two temporary directories before
        // any configuration is read, so real files on the machine cannot leak in.
        qputenv("XDG_CONFIG_HOME", home_.path().toUtf8());
        qputenv("XDG_CONFIG_DIRS", system_.path().toUtf8());
        QVERIFY(QDir(home_.path()).mkpath(QStringLiteral("cuixiao")));
        QVERIFY(QDir(system_.path()).mkpath(QStringLiteral("cuixiao")));
    }

    // The default service address is shared by the whole process, so each test restores the built
    // defaults to keep rows independent.
    void cleanup() { qz::applyProgramConfig(qz::ProgramConfig::buildDefaults()); }

    void serviceComesFromTheStrongestSource_data()
    {
        QTest::addColumn<QByteArray>("systemFile");
        QTest::addColumn<QByteArray>("userFile");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");

        const QByteArray none;
        // With no file and no option, the address comes from the QZ_SERVICE_HOST and
        // QZ_SERVICE_PORT values.
        QTest::newRow("nothing given") << none << none << QStringList() << QZ_SERVICE_HOST << QZ_SERVICE_PORT;
        QTest::newRow("system file") << QByteArray("service=sys.example:81\n") << none << QStringList() << "sys.example"
                                     << 81;
        // The user file names only a host, and the port falls back to QZ_SERVICE_PORT, not to 81
        // from the system file: the stronger source replaces the whole address.
        QTest::newRow("user file") << QByteArray("service=sys.example:81\n") << QByteArray("service=user.example\n")
                                   << QStringList() << "user.example" << QZ_SERVICE_PORT;
        QTest::newRow("command line") << QByteArray("service=sys.example:81\n") << QByteArray("service=user.example\n")
                                      << QStringList{"--service", "cli.example:82"} << "cli.example" << 82;
        // The --service=value form works like the two-word form, and a bare IP address takes the
        // default port.
        QTest::newRow("command line, one word") << none << QByteArray("service=user.example\n")
                                                << QStringList{"--service=10.1.1.1"} << "10.1.1.1" << QZ_SERVICE_PORT;
    }

    void serviceComesFromTheStrongestSource()
    {
        QFETCH(QByteArray, systemFile);
        QFETCH(QByteArray, userFile);
        QFETCH(QStringList, arguments);
        QFETCH(QString, host);
        QFETCH(int, port);
        const QString systemPath = QDir(system_.path()).filePath(QStringLiteral("cuixiao/cuixiao.conf"));
        const QString userPath = QDir(home_.path()).filePath(QStringLiteral("cuixiao/cuixiao.conf"));
        // Both files are removed first so each row sees only the files it supplies; a null array
        // means no file.
        QFile::remove(systemPath);
        QFile::remove(userPath);
        if (!systemFile.isNull())
            QVERIFY(qz::test::writeBytes(systemPath, systemFile));
        if (!userFile.isNull())
            QVERIFY(qz::test::writeBytes(userPath, userFile));

        // The first argument stands for the program name, as in argv.
        QVERIFY(qz::applyProgramOptions(QStringList{QStringLiteral("cuixiao")} + arguments));

        QCOMPARE(qz::ServiceProxy::defaultAddress().host, host);
        QCOMPARE(qz::ServiceProxy::defaultAddress().port, port);
    }

    void badServiceOptionIsRefusedAndChangesNothing()
    {
        qz::ServiceProxy::setDefaultAddress({QStringLiteral("before.example"), 1234});

        // A port that is not a number makes applyProgramOptions return false, and the address set
        // just before must stay untouched.
        QVERIFY(!qz::applyProgramOptions(
            {QStringLiteral("cuixiao"), QStringLiteral("--service"), QStringLiteral("before.example:notaport")}));

        QCOMPARE(qz::ServiceProxy::defaultAddress().host, QStringLiteral("before.example"));
        QCOMPARE(qz::ServiceProxy::defaultAddress().port, 1234);
    }
};

QTEST_GUILESS_MAIN(TestProgramOptions)
#include "TestProgramOptions.moc"
