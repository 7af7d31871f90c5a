/*
 * Prints time-stamped start-up marks to standard error on request. A window not yet on screen gets
 * a one-shot event filter that makes the mark at its first exposure and then deletes itself.
 */
#include "StartupTrace.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>

namespace qz {

bool StartupTrace::enabled()
{
    // Read once and cached, so changing the variable after the first call has no effect.
    static const bool on = qEnvironmentVariableIntValue("QZ_TRACE_STARTUP") == 1;
    return on;
}

void StartupTrace::mark(const char* name)
{
    if (!enabled())
        return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    std::fprintf(stderr, "qz-startup %s %lld\n", name, micros);
    std::fflush(stderr);
}

void StartupTrace::markFirstExposure(QWidget* widget, const char* name)
{
    if (!enabled())
        return;
    QWindow* window = widget->window()->windowHandle();
    if (!window)
        return;
    if (window->isExposed()) {
        mark(name);
        return;
    }
    // The filter is the window's child, so it goes with the window even if no exposure ever comes.
    window->installEventFilter(new StartupTrace(window, name));
}

StartupTrace::StartupTrace(QObject* parent, const char* name) : QObject(parent), name_(name) {}

bool StartupTrace::eventFilter(QObject* watched, QEvent* event)
{
    // Expose events also report a window leaving the screen; only one that leaves it exposed
    // counts.
    if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
        mark(name_);
        watched->removeEventFilter(this);
        deleteLater();
    }
    // Returning false lets the window handle the event as usual.
    return false;
}

}  // namespace qz
