// Where the program's files go: beside a writable program or an existing set/ folder, else the
// user's data folder for set/ and the installed share folder for the read-only files.
#include "AppDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestAppDir : public QObject {
    Q_OBJECT

    QTemporaryDir root_;

    // Every path in this test lies under the temporary root, so nothing outside it is touched.
    QString under(const QString& relative) const { return QDir(root_.path()).filePath(relative); }

private slots:
    void initTestCase()
    {
        QVERIFY(root_.isValid());
        // portable/ has a real set folder and usr/bin has none; odd/set is created below as a
        // plain file, which the last data row relies on.
        QVERIFY(QDir(root_.path()).mkpath(QStringLiteral("portable/set")));
        QVERIFY(QDir(root_.path()).mkpath(QStringLiteral("usr/bin")));
        QVERIFY(QDir(root_.path()).mkpath(QStringLiteral("odd")));
        QFile plainFile(under(QStringLiteral("odd/set")));
        QVERIFY(plainFile.open(QIODevice::WriteOnly));
    }

    // An empty string clears the override after each test, so one test's program folder does not
    // leak into the next.
    void cleanup() { qz::setAppDirForTesting(QString()); }

    void foldersFollowTheProgramFolder_data()
    {
        QTest::addColumn<QString>("programDir");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("data");

        // The rows bear out the rule: an existing set folder keeps both kinds of file beside the
        // program whatever the write flag; otherwise a writable program folder holds both;
        // otherwise settings go to the data home under cuixiao/set and data files to the share
        // folder.
        QTest::newRow("writable build folder") << "usr/bin" << true << "usr/bin/set"
                                               << "usr/bin";
        QTest::newRow("read-only installed") << "usr/bin" << false << "home/.local/share/cuixiao/set"
                                             << "usr/share/cuixiao";
        QTest::newRow("read-only with a portable set/") << "portable" << false << "portable/set"
                                                        << "portable";
        QTest::newRow("writable with a portable set/") << "portable" << true << "portable/set"
                                                       << "portable";
        QTest::newRow("a file named set is no folder") << "odd" << false << "home/.local/share/cuixiao/set"
                                                       << "usr/share/cuixiao";
    }

    void foldersFollowTheProgramFolder()
    {
        QFETCH(QString, programDir);
        QFETCH(bool, writable);
        QFETCH(QString, settings);
        QFETCH(QString, data);

        // Takes the program folder, its write flag, the share folder and the user's data home; the
        // set folder is looked up on disk, which is why odd/set needs a real file.
        const qz::FileFolders folders = qz::chooseFileFolders({under(programDir), writable,
                                                               under(QStringLiteral("usr/share/cuixiao")),
                                                               under(QStringLiteral("home/.local/share"))});

        // cleanPath evens out separators and dots so paths built differently still compare equal.
        QCOMPARE(QDir::cleanPath(folders.settings), under(settings));
        QCOMPARE(QDir::cleanPath(folders.data), under(data));
    }

    void pathsGoToTheFolderOfTheirKind_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("expected");

        // Backslashes in relative paths become forward slashes.
        QTest::newRow("settings file") << "set\\search.ini"
                                       << "set/search.ini";
        QTest::newRow("settings folder") << "set"
                                         << "set";
        QTest::newRow("sound") << "sound\\clickerx.wav"
                               << "sound/clickerx.wav";
        QTest::newRow("face") << "face/1.gif"
                              << "face/1.gif";
        QTest::newRow("program file") << "AutoUpdate.exe"
                                      << "AutoUpdate.exe";
        // Only the segment set counts: settings.ini, which starts with those letters, stays a
        // program file.
        QTest::newRow("name starting like set") << "settings.ini"
                                                << "settings.ini";
    }

    void pathsGoToTheFolderOfTheirKind()
    {
        QFETCH(QString, relative);
        QFETCH(QString, expected);
        qz::setAppDirForTesting(under(QStringLiteral("usr/bin")));

        QCOMPARE(QDir::cleanPath(qz::appPath(relative)), under(QStringLiteral("usr/bin/") + expected));
    }

    // The real probe: a program folder nobody may write to sends set/ to $XDG_DATA_HOME and
    // sound/ to the share folder beside bin/.
    void readOnlyProgramFolderUsesTheUserDataFolder()
    {
        const QString bin = under(QStringLiteral("installed/bin"));
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QDir().mkpath(under(QStringLiteral("installed/share/cuixiao/sound"))));
        // Write permission is removed so the real probe sees a read-only folder.
        QVERIFY(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner));
        const bool stillWritable = QFileInfo(bin).isWritable();
        if (stillWritable) {
            // Permission is restored before skipping, so the temporary root can still be removed.
            QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("the folder stays writable for this user (root): the rule itself is covered above");
        }
        const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", under(QStringLiteral("data")).toUtf8());
        qz::setAppDirForTesting(bin);

        const QString settings = qz::appPath(QStringLiteral("set\\search.ini"));
        const QString sound = qz::appPath(QStringLiteral("sound\\clickerx.wav"));

        // The variable and the permissions are restored before the checks, since a failing
        // QCOMPARE returns at once and would leave them changed.
        qputenv("XDG_DATA_HOME", savedDataHome);
        QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Settings go under $XDG_DATA_HOME/cuixiao/set, sound under share/cuixiao beside bin.
        QCOMPARE(settings, under(QStringLiteral("data/cuixiao/set/search.ini")));
        QCOMPARE(sound, under(QStringLiteral("installed/share/cuixiao/sound/clickerx.wav")));
    }
};

QTEST_MAIN(TestAppDir)
#include "TestAppDir.moc"
