#pragma once
// File helpers for tests that check the exact bytes a program writes or reads.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace qz::test {

// The whole file, or nothing when it cannot be read.
inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Caps the size of files this process may write, as a full disk would, for the lifetime of
// the object (works for root too, unlike a read-only folder).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

// Whether the folder holds nothing but these file names (no temporary file left behind).
inline bool holdsOnly(const QString& dir, QStringList names)
{
    QStringList found = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    found.sort();
    names.sort();
    return found == names;
}

// A small tmpfs mounted on a folder for the lifetime of the object, so that writes meet a
// really full filesystem (a file-size limit fails differently: at the size, not at the disk).
// Mounting needs root, as the CI has; otherwise isMounted() is false and why() says why.
class SmallFilesystem {
public:
    explicit SmallFilesystem(QString dir, int kibibytes = 64) : dir_(std::move(dir))
    {
        if (geteuid() != 0) {
            why_ = QStringLiteral("mounting a small tmpfs needs root");
            return;
        }
        const int status = QProcess::execute(QStringLiteral("mount"),
                                             {"-t", "tmpfs", "-o", QStringLiteral("size=%1k,mode=0755").arg(kibibytes),
                                              "tmpfs", dir_});
        mounted_ = status == 0;
        if (!mounted_)
            why_ = QStringLiteral("mount -t tmpfs failed here (status %1)").arg(status);
    }
    ~SmallFilesystem()
    {
        // A window still holding a file there must not keep the mount after the test.
        if (mounted_ && QProcess::execute(QStringLiteral("umount"), {dir_}) != 0)
            QProcess::execute(QStringLiteral("umount"), {"-l", dir_});
    }
    SmallFilesystem(const SmallFilesystem&) = delete;
    SmallFilesystem& operator=(const SmallFilesystem&) = delete;

    bool isMounted() const { return mounted_; }
    const QString& why() const { return why_; }

    // Takes every free byte with a filler file (not among the files a test looks at); true
    // when the filesystem then refuses more data.
    bool fill() const
    {
        QFile filler(QDir(dir_).filePath(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size()) {
        }
        return filler.error() != QFileDevice::NoError;
    }
    // Makes the filesystem read-only: neither the files nor the folder can be changed, for
    // root too.
    bool makeReadOnly() const { return QProcess::execute(QStringLiteral("mount"), {"-o", "remount,ro", dir_}) == 0; }

private:
    QString dir_;
    QString why_;
    bool mounted_ = false;
};

}  // namespace qz::test
