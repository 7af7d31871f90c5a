#include "SingleInstanceLock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qz {
namespace {

int LockWithoutWaiting(int fd)
{
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result;
}

// The holder's process id, for whoever looks at the file; the lock itself does not depend on it.
void WriteProcessId(int fd)
{
    const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    if (::ftruncate(fd, 0) != 0)
        return;
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.constData(), static_cast<size_t>(pid.size()), 0);
}

}  // namespace

SingleInstanceLock::SingleInstanceLock(QString filePath) : filePath_(std::move(filePath)) {}

SingleInstanceLock::~SingleInstanceLock()
{
    Release();
}

SingleInstanceLock::State SingleInstanceLock::TryAcquire()
{
    if (IsHeld())
        return State::Acquired;
    const QByteArray path = QFile::encodeName(filePath_);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return State::Unavailable;
    if (LockWithoutWaiting(fd) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? State::HeldByAnother : State::Unavailable;
    }
    fd_ = fd;
    WriteProcessId(fd_);
    return State::Acquired;
}

bool SingleInstanceLock::IsHeld() const
{
    return fd_ >= 0;
}

const QString& SingleInstanceLock::FilePath() const
{
    return filePath_;
}

void SingleInstanceLock::Release()
{
    // The file stays: deleting it could let two processes each lock a different file of the same
    // name (one that opened the old file just before, one that creates a new file just after).
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace qz
