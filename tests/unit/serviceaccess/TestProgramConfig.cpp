// The hosts the client talks to: build default < system file < user file < command line, with a
// bad file or value reported and ignored.
#include "ProgramConfig.h"

#include "TestFiles.h"
#include "qzconfig.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using qz::ProgramConfig;

// Every test function and data row gets fresh file paths under one temporary directory. round_
// numbers the subfolders.
class TestProgramConfig : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

    // init raises it before each data row, so no two cases ever share a file path.
    int round_ = 0;

    // A folder per case: QSettings keeps files it has read and might not read one again.
    QString systemFile() const { return dir_.filePath(QStringLiteral("%1/system.conf").arg(round_)); }
    // Sits in the same numbered folder as the system file.
    QString userFile() const { return dir_.filePath(QStringLiteral("%1/user.conf").arg(round_)); }

    // Writes a file for each non-null text; a null text leaves it missing.
    void place(const QString& path, const QByteArray& text)
    {
        // mkpath also succeeds when the folder already exists. The folder is made even when no
        // file is written.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // A default-built QByteArray is null. QByteArray("") is empty but not null, so it would
        // still write an empty file.
        if (!text.isNull())
            QVERIFY(qz::test::writeBytes(path, text));
    }

private slots:
    void init()
    {
        QVERIFY(dir_.isValid());
        // Raised before anything is placed, so the first case uses folder 1.
        ++round_;
        // A warning nobody expects is a fault: every expected one is named with ignoreMessage.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    }

    void laterSourcesWin_data()
    {
        // The file texts, where null means missing; the command-line address; regular expressions
        // for the warnings that must appear; then the four expected results.
        QTest::addColumn<QByteArray>("system");
        QTest::addColumn<QByteArray>("user");
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("makerSite");
        QTest::addColumn<QString>("playPageHost");

        // The values built in through qzconfig.h. Rows where no source overrides a key expect
        // these.
        const QString buildHost = QStringLiteral(QZ_SERVICE_HOST);
        const QString buildMaker = QStringLiteral(QZ_MAKER_SITE);
        const QString buildPlay = QStringLiteral(QZ_PLAYPAGE_HOST);
        const QByteArray none;

        QTest::newRow("no files: build defaults")
            << none << none << QString() << QStringList() << buildHost << QZ_SERVICE_PORT << buildMaker << buildPlay;
        QTest::newRow("system file over build")
            << QByteArray("service=sys.example:9000\nmakerSite=http://maker.sys/\n") << none << QString()
            << QStringList() << "sys.example" << 9000 << "http://maker.sys/" << buildPlay;
        // The system file uses top-level keys and the user file a [General] section, and both are
        // read as the same keys. The user's service replaces host and port together: it has no
        // port, so the port falls back to the build value rather than 9000. makerSite is still
        // taken from the system file.
        QTest::newRow("user file over system file, key by key")
            << QByteArray("service=sys.example:9000\nmakerSite=http://maker.sys/\n")
            << QByteArray("[General]\nservice=user.example\nplayPageHost=https://play.user/play\n") << QString()
            << QStringList() << "user.example" << QZ_SERVICE_PORT << "http://maker.sys/"
            << "https://play.user/play";
        QTest::newRow("command line over user file")
            << QByteArray("service=sys.example:9000\n") << QByteArray("service=user.example:9001\n") << "10.0.0.7:7000"
            << QStringList() << "10.0.0.7" << 7000 << buildMaker << buildPlay;
        // Without a port on the command line, the build port is used, not the user file's 9001.
        QTest::newRow("command line without port")
            << none << QByteArray("service=user.example:9001\n") << "cli.example" << QStringList() << "cli.example"
            << QZ_SERVICE_PORT << buildMaker << buildPlay;
        // Port 99999 is above 65535 and the site uses ftp. Each is warned about with the file and
        // key, and the system file's values remain.
        QTest::newRow("bad user value keeps the system one")
            << QByteArray("service=sys.example:9000\nmakerSite=http://maker.sys/\n")
            << QByteArray("service=user.example:99999\nmakerSite=ftp://maker.user/\n") << QString()
            << QStringList{"user.conf: service=", "user.conf: makerSite="} << "sys.example" << 9000
            << "http://maker.sys/" << buildPlay;
        // A site whose URL has no host is warned about and dropped.
        QTest::newRow("site without a host is ignored")
            << none << QByteArray("makerSite=http:///nohost\n") << QString() << QStringList{"makerSite="} << buildHost
            << QZ_SERVICE_PORT << buildMaker << buildPlay;
        // An unquoted comma makes QSettings read the value as a list, which is refused for a key
        // that holds one text.
        QTest::newRow("a list where one text belongs")
            << none << QByteArray("makerSite=http://a.example/,http://b.example/\n") << QString()
            << QStringList{"makerSite is not a single value"} << buildHost << QZ_SERVICE_PORT << buildMaker
            << buildPlay;
        // A misspelt key is warned about by name, and the correct key beside it is still read.
        QTest::newRow("unknown key reported, others taken")
            << none << QByteArray("servce=typo.example\nservice=user.example\n") << QString()
            << QStringList{"unknown key servce"} << "user.example" << QZ_SERVICE_PORT << buildMaker << buildPlay;
        // The unclosed section header makes the whole user file unreadable. Even its service line
        // is dropped, and the system value stays.
        QTest::newRow("unparsable user file ignored whole")
            << QByteArray("service=sys.example:9000\n") << QByteArray("[General\nservice=broken.example\n") << QString()
            << QStringList{"user.conf cannot be read"} << "sys.example" << 9000 << buildMaker << buildPlay;
        // The explicit length 15 keeps the zero bytes inside the data. The literal is split after
        // \x7f so that the following letter is not read as part of that hex escape.
        QTest::newRow("binary user file ignored")
            << none
            << QByteArray("\x7f"
                          "ELF\x02\x01\x01\0\0\0\x03\0>\0",
                          15)
            << QString() << QStringList{"user.conf"} << buildHost << QZ_SERVICE_PORT << buildMaker << buildPlay;
    }

    void laterSourcesWin()
    {
        QFETCH(QByteArray, system);
        QFETCH(QByteArray, user);
        QFETCH(QString, commandLine);
        QFETCH(QStringList, warnings);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, makerSite);
        QFETCH(QString, playPageHost);
        place(systemFile(), system);
        place(userFile(), user);
        // Each listed pattern must be logged or the case fails. Any other warning fails through
        // failOnWarning from init.
        for (const QString& warning : std::as_const(warnings))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));

        // The system file comes before the user file in the list, so the user file overrides it.
        const ProgramConfig config = ProgramConfig::load({systemFile(), userFile()}, commandLine);

        QCOMPARE(config.service.host, host);
        QCOMPARE(config.service.port, port);
        QCOMPARE(config.makerSite, makerSite);
        QCOMPARE(config.playPageHost, playPageHost);
        // No row sets filmSite, so it stays at the build value throughout.
        QCOMPARE(config.filmSite, QStringLiteral(QZ_FILM_SITE));
    }

    void serviceAddressForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");

        // 8099 is the default port passed to parseServiceAddress; a text without a port gets it.
        QTest::newRow("name") << "qz.example" << true << "qz.example" << 8099;
        QTest::newRow("name and port") << "qz.example:80" << true << "qz.example" << 80;
        QTest::newRow("address and port") << "192.168.1.5:8100" << true << "192.168.1.5" << 8100;
        // Each refused form gives no value; its host and port columns are then not read.
        QTest::newRow("empty port") << "qz.example:" << false << QString() << 0;
        QTest::newRow("port zero") << "qz.example:0" << false << QString() << 0;
        QTest::newRow("port too large") << "qz.example:65536" << false << QString() << 0;
        QTest::newRow("port not a number") << "qz.example:http" << false << QString() << 0;
        QTest::newRow("a web address") << "http://qz.example/" << false << QString() << 0;
        QTest::newRow("user part") << "me@qz.example" << false << QString() << 0;
        QTest::newRow("space in host") << "qz example" << false << QString() << 0;
        QTest::newRow("empty") << "" << false << QString() << 0;
    }

    void serviceAddressForms()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, host);
        QFETCH(int, port);

        // The second argument is the port used when the text has none.
        const auto address = qz::parseServiceAddress(text, 8099);

        QCOMPARE(address.has_value(), valid);
        if (valid) {
            QCOMPARE(address->host, host);
            QCOMPARE(address->port, port);
        }
    }

    // The system folders in $XDG_CONFIG_DIRS count less than the user's; the first of them most.
    void filesComeLowestFirst()
    {
        // Both variables are saved and put back around files(), so the rest of the run keeps the
        // original values.
        const QByteArray savedHome = qgetenv("XDG_CONFIG_HOME");
        const QByteArray savedDirs = qgetenv("XDG_CONFIG_DIRS");
        qputenv("XDG_CONFIG_HOME", "/home/u/.config");
        qputenv("XDG_CONFIG_DIRS", "/etc/xdg/site:/etc/xdg");

        const QStringList files = ProgramConfig::files();

        qputenv("XDG_CONFIG_HOME", savedHome);
        qputenv("XDG_CONFIG_DIRS", savedDirs);
        // Lowest first: the last folder of XDG_CONFIG_DIRS, then the first, then the user's
        // folder, each with cuixiao/cuixiao.conf appended.
        QCOMPARE(files, QStringList({"/etc/xdg/cuixiao/cuixiao.conf", "/etc/xdg/site/cuixiao/cuixiao.conf",
                                     "/home/u/.config/cuixiao/cuixiao.conf"}));
    }

    void applyingPointsNewProxiesAtTheService()
    {
        ProgramConfig config = ProgramConfig::buildDefaults();
        config.service = {QStringLiteral("applied.example"), 8123};
        config.filmSite = QStringLiteral("https://film.example/");

        // Sets process-wide values, which are read back through ServiceProxy::defaultAddress and
        // programConfig.
        qz::applyProgramConfig(config);

        QCOMPARE(qz::ServiceProxy::defaultAddress().host, QStringLiteral("applied.example"));
        QCOMPARE(qz::ServiceProxy::defaultAddress().port, 8123);
        QCOMPARE(qz::programConfig().filmSite, QStringLiteral("https://film.example/"));
        // Puts the build defaults back so later tests in this process do not see the applied
        // values.
        qz::applyProgramConfig(ProgramConfig::buildDefaults());
    }
};

// Runs the slots with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestProgramConfig)
#include "TestProgramConfig.moc"
