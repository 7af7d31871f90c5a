/*
 * Tests SingleInstanceLock, a lock file with three outcomes (Acquired, HeldByAnother,
 * Unavailable), and LinuxPlatform::AcquireSingleInstance, which keeps such a lock named
 * "<name>.lock" in the runtime folder. To contend for locks across processes, main re-runs this
 * same binary in a "--child-" mode handled by RunChild. The parent drives that child through the
 * Child wrapper: it reads one-line answers, then ends the child normally by closing its input or
 * kills it. Before each test, init gives a fresh temporary folder, and LockPath names the lock
 * file inside it.
 */
#include "LinuxPlatform.h"
#include "SingleInstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <signal.h>

using qz::LinuxPlatform;
using qz::SingleInstanceLock;
using State = SingleInstanceLock::State;

namespace {

// The test binary doubles as the "other process": started with one of these first arguments it
// takes a lock, prints the outcome on one line and, for the holding modes, keeps the lock until
// its standard input is closed.
constexpr char kHoldMode[] = "--child-hold";                    // <lock file>
constexpr char kHoldAndStartMode[] = "--child-hold-and-start";  // <lock file>
constexpr char kPlatformMode[] = "--child-platform";            // <lock name>, XDG_RUNTIME_DIR set

// Turns a state into the word the parent compares against; "?" only appears for a value outside
// the enum.
const char* StateName(State state)
{
    switch (state) {
    case State::Acquired:
        return "acquired";
    case State::HeldByAnother:
        return "held-by-another";
    case State::Unavailable:
        return "unavailable";
    }
    return "?";
}

void PrintLine(const QByteArray& line)
{
    // Flushes right away because stdout to a pipe is fully buffered; without it the parent's
    // ReadLine would wait until it timed out.
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

// Returns only when the parent closes the child's input or goes away, and the child keeps its lock
// until then.
void WaitForInputToClose()
{
    while (std::fgetc(stdin) != EOF) {
    }
}

int RunChild(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray mode = argv[1];
    // The second argument is a lock file path or a lock name, depending on the mode; if it is
    // missing, it becomes an empty string.
    const QString argument = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (mode == kHoldMode) {
        SingleInstanceLock lock(argument);
        PrintLine(StateName(lock.TryAcquire()));
        WaitForInputToClose();
        return 0;
    }
    if (mode == kHoldAndStartMode) {
        // Starts a long-running program while holding the lock, then exits without releasing it
        // by hand; the started program must not keep the lock alive.
        SingleInstanceLock lock(argument);
        PrintLine(StateName(lock.TryAcquire()));
        QProcess sleeper;
        sleeper.setProgram(QStringLiteral("sleep"));
        sleeper.setArguments({QStringLiteral("30")});
        // All three channels go to the null device, so the sleeper shares none of the pipes that
        // connect the child to the test.
        sleeper.setStandardInputFile(QProcess::nullDevice());
        sleeper.setStandardOutputFile(QProcess::nullDevice());
        sleeper.setStandardErrorFile(QProcess::nullDevice());
        qint64 pid = 0;
        // Prints the sleeper's pid, or "0" if it could not be started; the parent requires a
        // positive number.
        PrintLine(sleeper.startDetached(&pid) ? QByteArray::number(pid) : QByteArray("0"));
        // Skipping destructors means SingleInstanceLock never releases the lock itself; only the
        // process ending frees it, and that must happen even though the sleeper is still running.
        std::_Exit(0);  // no destructors: as if the process simply ended
    }
    if (mode == kPlatformMode) {
        LinuxPlatform platform;
        PrintLine(platform.AcquireSingleInstance(argument) ? "only" : "refused");
        WaitForInputToClose();
        return 0;
    }
    // Exit code 2 marks an unknown child mode.
    return 2;
}

// A child run of this binary in one of the modes above.
class Child {
public:
    Child(const char* mode, const QString& argument,
          const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        process_.setProcessEnvironment(environment);
        // The child's stderr passes straight to the test's stderr, and only its stdout is read by
        // ReadLine.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), argument});
    }

    ~Child()
    {
        // Kills a child that is still running, so a failed test leaves no process holding a lock
        // in the next test.
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }

    QByteArray ReadLine()
    {
        // Waits in rounds of up to 10 seconds until a whole line is there; "(no answer)" makes the
        // caller's QCOMPARE fail readably instead of hanging.
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(10000))
                return "(no answer)";
        }
        return process_.readLine().trimmed();
    }

    // Ends the child normally (it releases its lock as it exits) or kills it like a crash.
    bool Finish(bool crash)
    {
        // kill ends the child without any cleanup, like a crash; closing the write channel gives
        // WaitForInputToClose its EOF, so the child returns normally and runs its destructors.
        if (crash)
            process_.kill();
        else
            process_.closeWriteChannel();
        return process_.waitForFinished(10000);
    }

    qint64 Pid() const { return process_.processId(); }

private:
    QProcess process_;
};

// Runs `true` and returns its pid only after it has ended, giving a pid that belongs to no running
// process of this test.
qint64 PidOfEndedProcess()
{
    QProcess done;
    done.start(QStringLiteral("true"));
    done.waitForStarted(10000);
    const qint64 pid = done.processId();
    done.waitForFinished(10000);
    return pid;
}

}  // namespace

class TestSingleInstanceLock : public QObject {
    Q_OBJECT

private slots:
    void init();
    void secondLockInThisProcessIsRefused();
    void lockHeldByAnotherProcess_data();
    void lockHeldByAnotherProcess();
    void otherProcessIsRefusedWhileWeHold();
    void leftoverFileIsTakenOver_data();
    void leftoverFileIsTakenOver();
    void startedProgramsDoNotInheritTheLock();
    void missingFolderIsUnavailable();
    void platformLockIsPerRuntimeFolder();
    void platformWithoutUsableFolderStillStarts();

private:
    // The platform test relies on the lock for the name "cuixiao777" landing at this same path
    // when the runtime folder is dir_.
    QString LockPath() const { return dir_->filePath(QStringLiteral("cuixiao777.lock")); }

    std::unique_ptr<QTemporaryDir> dir_;
};

void TestSingleInstanceLock::init()
{
    // Qt Test calls init before every test function, so each test starts in an empty folder;
    // replacing the old QTemporaryDir removes its folder.
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestSingleInstanceLock::secondLockInThisProcessIsRefused()
{
    auto first = std::make_unique<SingleInstanceLock>(LockPath());
    SingleInstanceLock second(LockPath());
    QCOMPARE(first->TryAcquire(), State::Acquired);
    // Asking again on the holding object keeps it Acquired rather than refusing itself.
    QCOMPARE(first->TryAcquire(), State::Acquired);  // asking again while holding
    // A second object in the same process is refused, so the lock belongs to an object and not to
    // the process.
    QCOMPARE(second.TryAcquire(), State::HeldByAnother);
    QVERIFY(!second.IsHeld());

    // Destroying the holder releases the lock for the second object.
    first.reset();
    QCOMPARE(second.TryAcquire(), State::Acquired);
    QVERIFY(second.IsHeld());
}

void TestSingleInstanceLock::lockHeldByAnotherProcess_data()
{
    QTest::addColumn<bool>("crash");
    QTest::newRow("holder exits") << false;
    QTest::newRow("holder is killed") << true;
}

void TestSingleInstanceLock::lockHeldByAnotherProcess()
{
    QFETCH(bool, crash);

    Child holder(kHoldMode, LockPath());
    QCOMPARE(holder.ReadLine(), QByteArray("acquired"));

    SingleInstanceLock ours(LockPath());
    QCOMPARE(ours.TryAcquire(), State::HeldByAnother);

    // Both rows, a normal exit and a kill, must free the lock, so release does not depend on the
    // holder cleaning up.
    QVERIFY(holder.Finish(crash));
    QCOMPARE(ours.TryAcquire(), State::Acquired);
}

void TestSingleInstanceLock::otherProcessIsRefusedWhileWeHold()
{
    SingleInstanceLock ours(LockPath());
    QCOMPARE(ours.TryAcquire(), State::Acquired);

    Child other(kHoldMode, LockPath());
    QCOMPARE(other.ReadLine(), QByteArray("held-by-another"));
    QVERIFY(other.Finish(false));
    // The refused process ending does not disturb our hold.
    QVERIFY(ours.IsHeld());
}

void TestSingleInstanceLock::leftoverFileIsTakenOver_data()
{
    QTest::addColumn<QByteArray>("contents");

    // Computed once while building the rows; it is the pid of a process that has already ended.
    const QByteArray deadPid = QByteArray::number(PidOfEndedProcess());
    QTest::newRow("pid of an ended process") << deadPid + '\n';
    QTest::newRow("lock-file style record") << deadPid + "\ncuixiao\nsomehost\n";
    QTest::newRow("empty file") << QByteArray();
    // The explicit length of 10 keeps the bytes after the embedded NUL.
    QTest::newRow("binary junk") << QByteArray("\x00\xff\x13garbage", 10);
}

void TestSingleInstanceLock::leftoverFileIsTakenOver()
{
    QFETCH(QByteArray, contents);

    QFile leftover(LockPath());
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.write(contents);
    leftover.close();

    SingleInstanceLock lock(LockPath());
    QCOMPARE(lock.TryAcquire(), State::Acquired);
    QVERIFY(leftover.open(QIODevice::ReadOnly));
    // Acquiring rewrites the whole file to our pid and a newline, whatever it held before.
    QCOMPARE(leftover.readAll(), QByteArray::number(QCoreApplication::applicationPid()) + '\n');
}

void TestSingleInstanceLock::startedProgramsDoNotInheritTheLock()
{
    qint64 sleeperPid = 0;
    {
        Child holder(kHoldAndStartMode, LockPath());
        QCOMPARE(holder.ReadLine(), QByteArray("acquired"));
        // The second line is the sleeper's pid, printed before the child stopped by _Exit.
        sleeperPid = holder.ReadLine().toLongLong();
        QVERIFY(holder.Finish(false));
    }
    QVERIFY2(sleeperPid > 0, "the holder could not start its program");
    // The guard stops the sleeper on every way out of the test, failed comparisons included.
    const auto stopSleeper = qScopeGuard([sleeperPid] { ::kill(static_cast<pid_t>(sleeperPid), SIGTERM); });
    // Signal 0 only checks that the process exists, which confirms the lock is taken while the
    // started program still runs.
    QCOMPARE(::kill(static_cast<pid_t>(sleeperPid), 0), 0);  // still running

    SingleInstanceLock ours(LockPath());
    QCOMPARE(ours.TryAcquire(), State::Acquired);
}

void TestSingleInstanceLock::missingFolderIsUnavailable()
{
    // A missing folder gives Unavailable rather than HeldByAnother, and the lock does not create
    // the folder.
    SingleInstanceLock lock(dir_->filePath(QStringLiteral("no such folder/cuixiao777.lock")));
    QCOMPARE(lock.TryAcquire(), State::Unavailable);
    QVERIFY(!lock.IsHeld());
}

void TestSingleInstanceLock::platformLockIsPerRuntimeFolder()
{
    const QByteArray savedRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
    // The old XDG_RUNTIME_DIR comes back on any exit from the test.
    const auto restore = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", savedRuntimeDir); });
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_->path()));

    LinuxPlatform ours;
    QVERIFY(ours.AcquireSingleInstance(QStringLiteral("cuixiao777")));
    QVERIFY(QFile::exists(LockPath()));
    // Asking again from the process that already holds the lock still answers true.
    QVERIFY(ours.AcquireSingleInstance(QStringLiteral("cuixiao777")));  // this process is the one

    QProcessEnvironment sameDesktop = QProcessEnvironment::systemEnvironment();
    sameDesktop.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir_->path());
    // A child with the same runtime folder is refused the same name.
    Child second(kPlatformMode, QStringLiteral("cuixiao777"), sameDesktop);
    QCOMPARE(second.ReadLine(), QByteArray("refused"));

    QTemporaryDir otherRuntimeDir;
    QProcessEnvironment otherDesktop = QProcessEnvironment::systemEnvironment();
    otherDesktop.insert(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntimeDir.path());
    Child elsewhere(kPlatformMode, QStringLiteral("cuixiao777"), otherDesktop);
    // Another runtime folder means another lock file, so that child gets its own lock.
    QCOMPARE(elsewhere.ReadLine(), QByteArray("only"));

    Child otherName(kPlatformMode, QStringLiteral("another-program"), sameDesktop);
    QCOMPARE(otherName.ReadLine(), QByteArray("only"));

    // A name is one file name inside the runtime folder, whatever it holds.
    QVERIFY(ours.AcquireSingleInstance(QStringLiteral("../escape")));
    // Nothing appears in the folder above, and exactly one file matching *escape.lock is created
    // inside the runtime folder.
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("../escape.lock"))));
    QCOMPARE(QDir(dir_->path()).entryList({QStringLiteral("*escape.lock")}, QDir::Files).size(), 1);
}

void TestSingleInstanceLock::platformWithoutUsableFolderStillStarts()
{
    LinuxPlatform::Settings settings = LinuxPlatform::BuildSettings();
    settings.runtimeFolder = dir_->filePath(QStringLiteral("missing"));
    LinuxPlatform platform(settings);
    // With an unusable runtime folder the platform still answers true, so startup is not refused.
    QVERIFY(platform.AcquireSingleInstance(QStringLiteral("cuixiao777")));
}

int main(int argc, char** argv)
{
    // Child modes are dispatched before QTest sees the arguments, so a child never runs the tests.
    if (argc >= 2 && QByteArray(argv[1]).startsWith("--child-"))
        return RunChild(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleInstanceLock test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestSingleInstanceLock.moc"
