#pragma once

#include "Platform.h"

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QWidget>

namespace qz {

// A platform for tests: starts, opens, plays and shuts down nothing, records every request with
// its arguments in order, and answers with results the test chose. Window state (always on top)
// is applied for real, since it only touches the test's own windows. Thread-safe: workers may
// play sounds while the test reads the record.
class RecordingPlatform : public Platform {
public:
    enum class RequestKind {
        SingleInstance,          // target: the lock name
        StartProgram,            // target, arguments, workingFolder
        OpenAddress,             // target: the address
        OpenInInternetExplorer,  // target: the address
        PlayWav,                 // target: the file path
        SetAlwaysOnTop,          // window (target: its object name), onTop
        Shutdown,
    };

    struct Request {
        RequestKind kind;
        QString target;
        QStringList arguments;
        QString workingFolder;
        QPointer<QWidget> window;
        bool onTop = false;
    };

    RecordingPlatform();

    // Answers (all succeed by default; no player is found by default).
    void SetSingleInstanceResult(bool onlyInstance);
    void SetQvodPlayerPath(const QString& path);
    void SetStartResult(bool started);
    void SetOpenResult(bool opened);
    void SetShutdownResult(bool accepted);
    // Makes IsForegroundWindow answer true for this window only (nullptr: for none). Without it,
    // the real active-window state is answered.
    void SetForegroundWindow(const QWidget* window);
    void UseRealForegroundWindow();

    QList<Request> Requests() const;
    QList<Request> RequestsOf(RequestKind kind) const;
    int FindQvodPlayerCalls() const;
    void ClearRequests();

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
    void Record(Request request);

    mutable QMutex mutex_;
    QList<Request> requests_;
    int findQvodPlayerCalls_ = 0;
    bool singleInstanceResult_ = true;
    QString qvodPlayerPath_;
    bool startResult_ = true;
    bool openResult_ = true;
    bool shutdownResult_ = true;
    bool foregroundOverridden_ = false;
    const QWidget* foregroundWindow_ = nullptr;
};

}  // namespace qz
