/*
 * Tests LinuxPlatform: finding the player on PATH, starting programs, opening web addresses,
 * asking for shutdown, and two window operations. Tests that must not start anything real put
 * StartRecorder's starter into Settings::startDetached, so each request is logged as one string
 * and chosen programs fail. The StartProgram tests instead run a real shell script that records
 * its arguments and working folder. PATH is changed per row and restored by a scope guard, and the
 * window tests use real QWidgets, so they need a display.
 */
#include "LinuxPlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using qz::LinuxPlatform;

namespace {

// Records what LinuxPlatform asks to start instead of starting it; programs named in `failing`
// cannot be started.
struct StartRecorder {
    QStringList starts;  // "program|arg1|arg2…|working folder"
    // Program names whose start requests return false; each is compared with the program string as
    // a whole.
    QStringList failing;

    // The lambda captures this, so the recorder must outlive the platform that holds the starter;
    // in the tests it is declared first and thus destroyed last. An empty folder leaves a trailing
    // "|", as in "xdg-open|address|".
    LinuxPlatform::ProgramStarter Starter()
    {
        return [this](const QString& program, const QStringList& arguments, const QString& folder) {
            starts.append((QStringList{program} + arguments + QStringList{folder}).join(u'|'));
            return !failing.contains(program);
        };
    }
};

// Writes the contents, then gives owner read and write, adding execute when asked; returns false
// if the file cannot be opened or its permissions cannot be set.
bool WriteFile(const QString& path, const QByteArray& contents, bool executable)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(contents);
    file.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    return file.setPermissions(permissions);
}

// Writes its working folder and its arguments (each ended by a zero byte) into files in the
// working folder; the files appear whole, by renaming.
const QByteArray kRecordingScript = R"(#!/bin/sh
pwd -P > cwd.tmp
for a in "$@"; do printf '%s\0' "$a"; done > args.tmp
mv cwd.tmp cwd.out
mv args.tmp args.out
)";

// Splits at each zero byte and drops whatever follows the last one, so "a\0\0" gives {"a", ""} and
// empty input gives an empty list, matching the script's output where every argument ends in a
// zero byte.
QStringList SplitAtZeroBytes(const QByteArray& bytes)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype end = bytes.indexOf('\0'); end >= 0; end = bytes.indexOf('\0', start)) {
        parts.append(QString::fromUtf8(bytes.mid(start, end - start)));
        start = end + 1;
    }
    return parts;
}

// Puts the test's temporary folder in place of "%1".
QString InFolder(QString text, const QString& folder)
{
    // Replaces every "%1"; an empty string stays empty, so empty fallbacks and expectations remain
    // empty.
    return text.replace(QStringLiteral("%1"), folder);
}

// Gives empty bytes when the file cannot be opened, so a missing record compares as no arguments.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class TestLinuxPlatform : public QObject {
    Q_OBJECT

private slots:
    void init();
    void findQvodPlayer_data();
    void findQvodPlayer();
    void startProgramPassesArgumentsUntouched_data();
    void startProgramPassesArgumentsUntouched();
    void startProgramFailures_data();
    void startProgramFailures();
    void openAddress_data();
    void openAddress();
    void requestShutdown_data();
    void requestShutdown();
    void foregroundWindow();
    void alwaysOnTop_data();
    void alwaysOnTop();

private:
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestLinuxPlatform::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestLinuxPlatform::findQvodPlayer_data()
{
    // Files are made under folders a and b of a temporary folder (%1), PATH being "%1/a:%1/b".
    // A trailing "!" makes a file that is not executable, a trailing "/" a folder.
    QTest::addColumn<QStringList>("files");
    // fallback is the configured fallback path and expected the path the search must return; both
    // may hold %1 and are empty when none applies.
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected");

    QTest::newRow("on PATH") << QStringList{"a/QvodPlayer"} << ""
                             << "%1/a/QvodPlayer";
    QTest::newRow("lower-case name") << QStringList{"b/qvodplayer"} << ""
                                     << "%1/b/qvodplayer";
    QTest::newRow("later PATH folder") << QStringList{"b/QvodPlayer"} << "%1/opt/QvodPlayer"
                                       << "%1/b/QvodPlayer";
    // The row expects b/QvodPlayer over a/qvodplayer despite PATH order: the exact name is
    // searched through all PATH folders before the lower-case one.
    QTest::newRow("mixed-case name first") << QStringList{"a/qvodplayer", "b/QvodPlayer"} << ""
                                           << "%1/b/QvodPlayer";
    // A file that is not executable is passed over and the fallback is returned.
    QTest::newRow("not executable") << QStringList{"a/QvodPlayer!"} << "%1/opt/QvodPlayer"
                                    << "%1/opt/QvodPlayer";
    QTest::newRow("folder of that name") << QStringList{"a/QvodPlayer/"} << ""
                                         << "";
    QTest::newRow("other names") << QStringList{"a/QvodPlayer.exe", "a/qvod", "a/QvodPlayer2"} << ""
                                 << "";
    // The fallback is returned even though nothing exists there.
    QTest::newRow("fallback returned unchecked") << QStringList{} << "%1/nowhere/QvodPlayer"
                                                 << "%1/nowhere/QvodPlayer";
    QTest::newRow("nothing known") << QStringList{} << ""
                                   << "";
}

// Builds the tree, points PATH at a and b only, and sets the fallback in Settings from
// BuildSettings before constructing the platform.
void TestLinuxPlatform::findQvodPlayer()
{
    QFETCH(QStringList, files);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);

    const QString root = dir_->path();
    QDir(root).mkpath(QStringLiteral("a"));
    QDir(root).mkpath(QStringLiteral("b"));
    for (QString file : files) {
        if (file.endsWith(u'/')) {
            QVERIFY(QDir(root).mkpath(file));
            continue;
        }
        const bool executable = !file.endsWith(u'!');
        file.remove(u'!');
        QVERIFY(WriteFile(root + u'/' + file, "#!/bin/sh\n", executable));
    }

    const QByteArray savedPath = qgetenv("PATH");
    // The guard restores PATH however the function ends, including the early return of a failed
    // QVERIFY or QCOMPARE.
    const auto restore = qScopeGuard([&] { qputenv("PATH", savedPath); });
    qputenv("PATH", QFile::encodeName(InFolder(QStringLiteral("%1/a:%1/b"), root)));

    LinuxPlatform::Settings settings = LinuxPlatform::BuildSettings();
    settings.qvodFallbackPath = InFolder(fallback, root);
    LinuxPlatform platform(settings);
    QCOMPARE(platform.FindQvodPlayer(), InFolder(expected, root));
}

// Arguments a shell would split, unquote or expand; the test expects each to reach the program
// byte for byte.
void TestLinuxPlatform::startProgramPassesArgumentsUntouched_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("player command line") << QStringList{"-qvodurl", "qvod://123|ABCDEF|电影 第1集.rmvb|"};
    QTest::newRow("spaces") << QStringList{"two words", "  padded  ", " "};
    QTest::newRow("quotes") << QStringList{"\"quoted\"", "it's", "\"unbalanced", "'", "\\\""};
    QTest::newRow("shell syntax") << QStringList{"a;touch pwned",
                                                 "$(touch pwned)",
                                                 "`touch pwned`",
                                                 "x && touch pwned",
                                                 "| touch pwned",
                                                 "> pwned",
                                                 "*",
                                                 "$HOME",
                                                 "~",
                                                 "#comment"};
    QTest::newRow("empty arguments") << QStringList{"", "after empty", ""};
    QTest::newRow("line break and Chinese") << QStringList{"line\nbreak", "翠鸮快映"};
    QTest::newRow("no arguments") << QStringList{};
}

// Program and working folder contain spaces, a semicolon and quotes, so any quoting step would
// change or break the call. The script runs on its own, hence polling up to 10 seconds for
// args.out, which appears only by rename and so is read whole.
void TestLinuxPlatform::startProgramPassesArgumentsUntouched()
{
    QFETCH(QStringList, arguments);

    const QString root = dir_->path();
    QVERIFY(QDir(root).mkpath(QStringLiteral("tool folder")));
    QVERIFY(QDir(root).mkpath(QStringLiteral("work folder; 'x'")));
    const QString program = root + QStringLiteral("/tool folder/record args.sh");
    const QString workingFolder = root + QStringLiteral("/work folder; 'x'");
    QVERIFY(WriteFile(program, kRecordingScript, true));

    LinuxPlatform platform;
    QVERIFY(platform.StartProgram(program, arguments, workingFolder));

    const QString argsFile = workingFolder + QStringLiteral("/args.out");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(argsFile), 10000);
    QCOMPARE(SplitAtZeroBytes(ReadAll(argsFile)), arguments);
    // pwd -P prints the physical path, so it is compared with the canonical path of the folder in
    // case the temporary folder lies behind a symlink.
    QCOMPARE(QString::fromUtf8(ReadAll(workingFolder + QStringLiteral("/cwd.out"))).trimmed(),
             QFileInfo(workingFolder).canonicalFilePath());
    // Nothing but the two records: no shell ran the arguments.
    QCOMPARE(QDir(workingFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"args.out", "cwd.out"}));
    // No file named by the shell-syntax row may appear in the test's current folder either.
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
}

void TestLinuxPlatform::startProgramFailures_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("workingFolder");

    QTest::newRow("no program") << ""
                                << "";
    QTest::newRow("missing program") << "%1/missing-program"
                                     << "";
    QTest::newRow("not executable") << "%1/plain.txt"
                                    << "";
    QTest::newRow("missing working folder") << "%1/tool.sh"
                                            << "%1/no such folder";
}

// Each row must make StartProgram return false: no program, a missing file, a file without execute
// permission, or a working folder that does not exist.
void TestLinuxPlatform::startProgramFailures()
{
    QFETCH(QString, program);
    QFETCH(QString, workingFolder);

    const QString root = dir_->path();
    QVERIFY(WriteFile(root + QStringLiteral("/plain.txt"), "text\n", false));
    QVERIFY(WriteFile(root + QStringLiteral("/tool.sh"), "#!/bin/sh\ntouch ran\n", true));

    LinuxPlatform platform;
    QVERIFY(!platform.StartProgram(InFolder(program, root), {}, InFolder(workingFolder, root)));
}

// starts lists the recorder entries expected in order; an empty last field means no working folder
// was passed.
void TestLinuxPlatform::openAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("failing");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QStringList>("starts");

    const QString tv = QStringLiteral("http://127.0.0.1:8099/tv.html");
    const QString browser = QStringLiteral("/opt/web browser/browse");
    QTest::newRow("default browser") << tv << QStringList{} << browser << true << QStringList{"xdg-open|" + tv + "|"};
    const QString search = QStringLiteral("https://Example.com/s?word=翠鸮&x=a%20b");
    QTest::newRow("https with query") << search << QStringList{} << "" << true
                                      << QStringList{"xdg-open|" + search + "|"};
    // When xdg-open fails, the fallback browser is started with the address and with its own
    // folder, here "/opt/web browser", as working folder.
    QTest::newRow("fallback browser") << tv << QStringList{"xdg-open"} << browser << true
                                      << QStringList{"xdg-open|" + tv + "|", browser + "|" + tv + "|/opt/web browser"};
    QTest::newRow("no fallback") << tv << QStringList{"xdg-open"} << "" << false << QStringList{"xdg-open|" + tv + "|"};
    QTest::newRow("fallback fails too") << tv << QStringList{"xdg-open", browser} << browser << false
                                        << QStringList{"xdg-open|" + tv + "|",
                                                       browser + "|" + tv + "|/opt/web browser"};
    // Anything but an http or https address with a host, an empty one included, is refused before
    // any start, so starts stays empty even with a fallback set.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "--help", "", "ftp://host/f", "http://",
                                "/usr/bin/xterm", "xterm -e sh"}) {
        QTest::addRow("refused %s", refused)
            << QString::fromUtf8(refused) << QStringList{} << browser << false << QStringList{};
    }
}

void TestLinuxPlatform::openAddress()
{
    QFETCH(QString, address);
    QFETCH(QStringList, failing);
    QFETCH(QString, fallback);
    QFETCH(bool, opened);
    QFETCH(QStringList, starts);

    // Both operations open the desktop's browser the same way.
    for (bool explorer : {false, true}) {
        // A new recorder and platform for each pass keep the second operation's starts apart from
        // the first's.
        StartRecorder recorder;
        recorder.failing = failing;
        LinuxPlatform::Settings settings = LinuxPlatform::BuildSettings();
        settings.browserFallbackPath = fallback;
        settings.startDetached = recorder.Starter();
        LinuxPlatform platform(settings);

        const bool result = explorer ? platform.OpenInInternetExplorer(address) : platform.OpenAddress(address);
        QCOMPARE(result, opened);
        QCOMPARE(recorder.starts, starts);
    }
}

void TestLinuxPlatform::requestShutdown_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("handed on") << true;
    QTest::newRow("cannot start") << false;
}

// The request is one start of "systemctl poweroff" with no working folder, and its result is
// whatever the starter returns.
void TestLinuxPlatform::requestShutdown()
{
    QFETCH(bool, accepted);

    StartRecorder recorder;
    if (!accepted)
        recorder.failing = QStringList{"systemctl"};
    LinuxPlatform::Settings settings = LinuxPlatform::BuildSettings();
    settings.startDetached = recorder.Starter();
    LinuxPlatform platform(settings);

    QCOMPARE(platform.RequestShutdown(), accepted);
    QCOMPARE(recorder.starts, QStringList{"systemctl|poweroff|"});
}

// Uses real windows; qWaitForWindowActive waits until the window system has activated each one
// before asking. A hidden window and null both report not foreground.
void TestLinuxPlatform::foregroundWindow()
{
    LinuxPlatform platform;
    QWidget chat;
    QWidget main;
    chat.show();
    main.show();

    chat.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&chat));
    QVERIFY(platform.IsForegroundWindow(&chat));
    QVERIFY(!platform.IsForegroundWindow(&main));

    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QVERIFY(!platform.IsForegroundWindow(&chat));
    QVERIFY(platform.IsForegroundWindow(&main));

    main.hide();
    QVERIFY(!platform.IsForegroundWindow(&main));
    QVERIFY(!platform.IsForegroundWindow(nullptr));
}

void TestLinuxPlatform::alwaysOnTop_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("maximised");

    QTest::newRow("shown") << true << false;
    QTest::newRow("shown maximised") << true << true;
    QTest::newRow("hidden") << false << false;
}

// Rows cover a shown, a maximised and a never-shown window.
void TestLinuxPlatform::alwaysOnTop()
{
    QFETCH(bool, shown);
    QFETCH(bool, maximised);

    LinuxPlatform platform;
    QWidget player;
    player.resize(300, 200);
    if (shown) {
        maximised ? player.showMaximized() : player.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player));
    }

    // On twice and off twice shows repeated calls give the same result; after each the stay-on-top
    // flag must match while visibility and maximised state stay as they were, even though changing
    // window flags in Qt hides a shown widget.
    for (bool onTop : {true, true, false, false}) {
        platform.SetAlwaysOnTop(&player, onTop);
        QCOMPARE(player.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        QCOMPARE(player.isVisible(), shown);
        QCOMPARE(player.isMaximized(), maximised);
    }
    platform.SetAlwaysOnTop(nullptr, true);  // nothing to do, and no crash
}

// Unlike the file tests this creates an application object, which QWidget needs.
QTEST_MAIN(TestLinuxPlatform)
#include "TestLinuxPlatform.moc"
