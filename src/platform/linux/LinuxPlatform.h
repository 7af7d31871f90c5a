#pragma once

#include "Platform.h"

#include <QMutex>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

namespace qz {

class SingleInstanceLock;
class WavPlayer;

// The platform on a Linux desktop: a lock file in the user's runtime folder, the player on PATH,
// the desktop's default browser through xdg-open, logind (systemctl) for the shutdown.
class LinuxPlatform : public Platform {
public:
    // Starts a program detached; the same contract as Platform::StartProgram.
    using ProgramStarter =
        std::function<bool(const QString& program, const QStringList& arguments, const QString& workingFolder)>;

    struct Settings {
        QString runtimeFolder;         // folder of the single-instance locks; empty: the user's runtime folder
        QString qvodFallbackPath;      // player path when none is on PATH
        QString browserFallbackPath;   // browser started when xdg-open cannot be
        ProgramStarter startDetached;  // how the browser and the shutdown are started; empty: StartProgram
    };

    // Settings of the build (QZ_QVOD_FALLBACK_PATH, QZ_BROWSER_FALLBACK_PATH).
    static Settings BuildSettings();

    LinuxPlatform();
    explicit LinuxPlatform(Settings settings);
    ~LinuxPlatform() override;

    bool AcquireSingleInstance(const QString& name) override;
    QString FindQvodPlayer() override;
    bool OpenInInternetExplorer(const QString& address) override;
    bool OpenAddress(const QString& address) override;
    bool StartProgram(const QString& program, const QStringList& arguments, const QString& workingFolder) override;
    void PlayWav(const QString& filePath) override;
    bool IsForegroundWindow(const QWidget* window) const override;
    void SetAlwaysOnTop(QWidget* window, bool onTop) override;
    bool RequestShutdown() override;

private:
    bool StartHelper(const QString& program, const QStringList& arguments, const QString& workingFolder);
    QString LockFilePath(const QString& name) const;
    WavPlayer* SharedWavPlayer();

    Settings settings_;
    QMutex mutex_;  // guards locks_ and wavPlayer_
    std::map<QString, std::unique_ptr<SingleInstanceLock>> locks_;
    QPointer<WavPlayer> wavPlayer_;
};

}  // namespace qz
