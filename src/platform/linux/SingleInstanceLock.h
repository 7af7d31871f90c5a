#pragma once

#include <QString>

namespace qz {

// An exclusive advisory lock (flock) on a file. The kernel drops it when the holding process ends
// in any way, so a crashed holder never blocks the next start, and a lock file left behind by a
// dead process is simply taken. The descriptor is close-on-exec: programs we start (the player,
// the browser) must not inherit the lock and keep it after we exit.
class SingleInstanceLock {
public:
    enum class State {
        Acquired,       // this object holds the lock
        HeldByAnother,  // another open of the file (normally another process) holds it
        Unavailable,    // the file could not be opened or locked at all
    };

    explicit SingleInstanceLock(QString filePath);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Tries once, without waiting. Calling it again while held answers Acquired.
    State TryAcquire();
    bool IsHeld() const;
    const QString& FilePath() const;

private:
    void Release();

    QString filePath_;
    int fd_ = -1;
};

}  // namespace qz
