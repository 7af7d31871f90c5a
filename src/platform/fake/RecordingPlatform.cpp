/*
 * Implements the recording fake of Platform. Most calls are appended as a Request to a list, and
 * those that return a result give one a test configured beforehand through the Set methods.
 * FindQvodPlayer is counted instead of recorded, and IsForegroundWindow is not recorded. One mutex
 * guards every field, so calls from several threads see consistent state.
 */
#include "RecordingPlatform.h"

#include "WindowState.h"

namespace qz {

RecordingPlatform::RecordingPlatform() = default;

void RecordingPlatform::SetSingleInstanceResult(bool onlyInstance)
{
    const QMutexLocker locker(&mutex_);
    singleInstanceResult_ = onlyInstance;
}

void RecordingPlatform::SetQvodPlayerPath(const QString& path)
{
    const QMutexLocker locker(&mutex_);
    qvodPlayerPath_ = path;
}

void RecordingPlatform::SetStartResult(bool started)
{
    const QMutexLocker locker(&mutex_);
    startResult_ = started;
}

void RecordingPlatform::SetOpenResult(bool opened)
{
    const QMutexLocker locker(&mutex_);
    openResult_ = opened;
}

void RecordingPlatform::SetShutdownResult(bool accepted)
{
    const QMutexLocker locker(&mutex_);
    shutdownResult_ = accepted;
}

void RecordingPlatform::SetForegroundWindow(const QWidget* window)
{
    const QMutexLocker locker(&mutex_);
    // The flag is kept apart from the pointer, so setting nullptr means that no window is in the
    // foreground.
    foregroundOverridden_ = true;
    foregroundWindow_ = window;
}

void RecordingPlatform::UseRealForegroundWindow()
{
    const QMutexLocker locker(&mutex_);
    // Goes back to Qt's active-window test.
    foregroundOverridden_ = false;
    foregroundWindow_ = nullptr;
}

QList<RecordingPlatform::Request> RecordingPlatform::Requests() const
{
    const QMutexLocker locker(&mutex_);
    return requests_;
}

QList<RecordingPlatform::Request> RecordingPlatform::RequestsOf(RequestKind kind) const
{
    QList<Request> matching;
    // Requests() copies the list under the lock, so the filtering runs without holding it.
    for (const Request& request : Requests()) {
        if (request.kind == kind)
            matching.append(request);
    }
    return matching;
}

int RecordingPlatform::FindQvodPlayerCalls() const
{
    const QMutexLocker locker(&mutex_);
    return findQvodPlayerCalls_;
}

void RecordingPlatform::ClearRequests()
{
    const QMutexLocker locker(&mutex_);
    requests_.clear();
    // The FindQvodPlayer count is reset as well, so a test starts from zero for both.
    findQvodPlayerCalls_ = 0;
}

bool RecordingPlatform::AcquireSingleInstance(const QString& name)
{
    // Record takes the mutex itself, so it runs before this method locks; QMutex is not recursive,
    // and locking twice would deadlock.
    Record({RequestKind::SingleInstance, name, {}, {}, {}, false});
    const QMutexLocker locker(&mutex_);
    return singleInstanceResult_;
}

QString RecordingPlatform::FindQvodPlayer()
{
    const QMutexLocker locker(&mutex_);
    // Lookups are only counted, so they never show up among the recorded requests.
    ++findQvodPlayerCalls_;
    return qvodPlayerPath_;
}

bool RecordingPlatform::OpenInInternetExplorer(const QString& address)
{
    Record({RequestKind::OpenInInternetExplorer, address, {}, {}, {}, false});
    const QMutexLocker locker(&mutex_);
    return openResult_;
}

bool RecordingPlatform::OpenAddress(const QString& address)
{
    Record({RequestKind::OpenAddress, address, {}, {}, {}, false});
    const QMutexLocker locker(&mutex_);
    return openResult_;
}

bool RecordingPlatform::StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    Record({RequestKind::StartProgram, program, arguments, workingFolder, {}, false});
    const QMutexLocker locker(&mutex_);
    return startResult_;
}

void RecordingPlatform::PlayWav(const QString& filePath)
{
    // Only recorded; nothing is played.
    Record({RequestKind::PlayWav, filePath, {}, {}, {}, false});
}

bool RecordingPlatform::IsForegroundWindow(const QWidget* window) const
{
    {
        const QMutexLocker locker(&mutex_);
        if (foregroundOverridden_)
            return window != nullptr && window == foregroundWindow_;
    }
    return IsActiveShownWindow(window);
}

void RecordingPlatform::SetAlwaysOnTop(QWidget* window, bool onTop)
{
    // Records the window's object name and pointer, then really changes the hint, so the widget's
    // flags match what a test inspects; a null window records an empty name and is not changed.
    Record({RequestKind::SetAlwaysOnTop, window ? window->objectName() : QString(), {}, {}, window, onTop});
    ApplyStaysOnTop(window, onTop);
}

bool RecordingPlatform::RequestShutdown()
{
    Record({RequestKind::Shutdown, {}, {}, {}, {}, false});
    const QMutexLocker locker(&mutex_);
    return shutdownResult_;
}

void RecordingPlatform::Record(Request request)
{
    const QMutexLocker locker(&mutex_);
    requests_.append(std::move(request));
}

}  // namespace qz
