#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace qz {

// What the program needs of the operating system and the desktop. The program talks to it only
// through platform(); tests install a recording fake with setPlatform() or ScopedPlatform.
class Platform {
public:
    virtual ~Platform();

    // One running copy per user desktop: takes the lock `name` and keeps it until the process ends
    // (also when it crashes). False only when another running process holds it.
    virtual bool AcquireSingleInstance(const QString& name) = 0;

    // Where the film player is installed, or the configured fallback path (not checked for
    // existence: callers test the file before starting it). Empty when neither is known.
    virtual QString FindQvodPlayer() = 0;

    // Opens a web address in the desktop's browser. Only http and https addresses are opened.
    virtual bool OpenInInternetExplorer(const QString& address) = 0;
    virtual bool OpenAddress(const QString& address) = 0;

    // Starts a program detached, with each argument passed as it is (no shell reads them) and the
    // given working folder (empty: the current one). True when the program was started.
    virtual bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder) = 0;

    // Plays a WAV file without waiting for it. A missing file, an unreadable one or a machine
    // without a sound device plays nothing, silently. Callable from any thread.
    virtual void PlayWav(const QString& filePath) = 0;

    // Whether the window is the one the user is working in. Call on the user-interface thread.
    virtual bool IsForegroundWindow(const QWidget* window) const = 0;

    // Keeps the window above all others or makes it ordinary again; a shown window stays shown.
    virtual void SetAlwaysOnTop(QWidget* window, bool onTop) = 0;

    // Asks the operating system to shut the computer down. True when the request was handed on.
    virtual bool RequestShutdown() = 0;
};

// The platform in use: the one installed with setPlatform(), else the native one of this build.
Platform& platform();

// Installs a platform (not owned; it must outlive its use). nullptr goes back to the native one.
void setPlatform(Platform* installed);

// Installs a platform for the lifetime of this object and puts the previous one back afterwards.
class ScopedPlatform {
public:
    explicit ScopedPlatform(Platform& installed);
    ~ScopedPlatform();
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    Platform* previous_;
};

}  // namespace qz
