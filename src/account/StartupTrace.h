#pragma once
// Start-up marks for the start-up benchmark: with QZ_TRACE_STARTUP=1 in the environment, each
// mark prints one line "qz-startup <mark> <microseconds since the epoch>" to standard error, so a
// script that noted the clock before starting the program can tell how long each step took.
// Without the variable nothing is printed and nothing is watched.
#include <QObject>

class QWidget;

namespace qz {

class StartupTrace : public QObject {
    Q_OBJECT
public:
    static bool enabled();
    static void mark(const char* name);
    // Marks `name` once, when the top-level window of `widget` is first exposed on the screen
    // (mapped and about to be painted).
    static void markFirstExposure(QWidget* widget, const char* name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StartupTrace(QObject* parent, const char* name);
    const char* name_;
};

}  // namespace qz
