#include "LinuxPlatform.h"

#include "NativePlatform.h"
#include "SingleInstanceLock.h"
#include "TextForms.h"
#include "WavPlayer.h"
#include "WindowState.h"
#include "qzconfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace qz {
namespace {

// The player's program names as its Linux packages install them.
const QStringList kQvodPlayerNames = {QStringLiteral("QvodPlayer"), QStringLiteral("qvodplayer")};

// Lock names become file names; keep them to one harmless path component.
QString SafeFileName(const QString& name)
{
    QString safe;
    for (QChar c : name) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
                           || c == u'_';
        safe.append(plain ? c : QChar(u'_'));
    }
    return safe.isEmpty() ? QStringLiteral("_") : safe;
}

}  // namespace

LinuxPlatform::Settings LinuxPlatform::BuildSettings()
{
    Settings settings;
    settings.qvodFallbackPath = QStringLiteral(QZ_QVOD_FALLBACK_PATH);
    settings.browserFallbackPath = QStringLiteral(QZ_BROWSER_FALLBACK_PATH);
    return settings;
}

LinuxPlatform::LinuxPlatform() : LinuxPlatform(BuildSettings()) {}

LinuxPlatform::LinuxPlatform(Settings settings) : settings_(std::move(settings)) {}

LinuxPlatform::~LinuxPlatform()
{
    // The player belongs to the application object; if that is still alive, let it go.
    if (wavPlayer_)
        wavPlayer_->deleteLater();
}

bool LinuxPlatform::AcquireSingleInstance(const QString& name)
{
    const QMutexLocker locker(&mutex_);
    std::unique_ptr<SingleInstanceLock>& lock = locks_[name];
    if (!lock)
        lock = std::make_unique<SingleInstanceLock>(LockFilePath(name));
    // When no lock can be made at all (no runtime folder), refusing would keep the program from
    // ever starting; running without the guard is the lesser harm.
    return lock->TryAcquire() != SingleInstanceLock::State::HeldByAnother;
}

QString LinuxPlatform::FindQvodPlayer()
{
    for (const QString& name : kQvodPlayerNames) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return settings_.qvodFallbackPath;
}

bool LinuxPlatform::OpenInInternetExplorer(const QString& address)
{
    return OpenAddress(address);
}

bool LinuxPlatform::OpenAddress(const QString& address)
{
    // Only web pages go to the browser: anything else (file:, scripts, a text starting with '-'
    // that xdg-open would read as an option) could run or open something the user never asked for.
    if (!IsWebAddress(address, QUrl::TolerantMode))
        return false;
    if (StartHelper(QStringLiteral("xdg-open"), {address}, QString()))
        return true;
    const QString& fallback = settings_.browserFallbackPath;
    if (fallback.isEmpty())
        return false;
    return StartHelper(fallback, {address}, QFileInfo(fallback).absolutePath());
}

bool LinuxPlatform::StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    if (program.isEmpty())
        return false;
    // A missing working folder fails the start here rather than depending on how Qt reports it.
    if (!workingFolder.isEmpty() && !QFileInfo(workingFolder).isDir())
        return false;
    return QProcess::startDetached(program, arguments, workingFolder);
}

void LinuxPlatform::PlayWav(const QString& filePath)
{
    if (WavPlayer* player = SharedWavPlayer())
        player->Play(filePath);
}

bool LinuxPlatform::IsForegroundWindow(const QWidget* window) const
{
    return IsActiveShownWindow(window);
}

void LinuxPlatform::SetAlwaysOnTop(QWidget* window, bool onTop)
{
    ApplyStaysOnTop(window, onTop);
}

bool LinuxPlatform::RequestShutdown()
{
    // logind decides whether this user may power the machine off; a normal, unforced shutdown.
    return StartHelper(QStringLiteral("systemctl"), {QStringLiteral("poweroff")}, QString());
}

bool LinuxPlatform::StartHelper(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    if (settings_.startDetached)
        return settings_.startDetached(program, arguments, workingFolder);
    return StartProgram(program, arguments, workingFolder);
}

QString LinuxPlatform::LockFilePath(const QString& name) const
{
    const QString folder = settings_.runtimeFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                               : settings_.runtimeFolder;
    return QDir(folder).filePath(SafeFileName(name) + QStringLiteral(".lock"));
}

WavPlayer* LinuxPlatform::SharedWavPlayer()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return nullptr;
    const QMutexLocker locker(&mutex_);
    if (!wavPlayer_) {
        // Owned by the application object, so it goes before the multimedia back end does; it
        // is adopted on the application's thread, where its parent lives.
        auto* player = new WavPlayer;
        if (QThread::currentThread() == app->thread()) {
            player->setParent(app);
        } else {
            player->moveToThread(app->thread());
            QMetaObject::invokeMethod(
                app, [player, app] { player->setParent(app); }, Qt::QueuedConnection);
        }
        wavPlayer_ = player;
    }
    return wavPlayer_;
}

std::unique_ptr<Platform> CreateNativePlatform()
{
    return std::make_unique<LinuxPlatform>();
}

}  // namespace qz
