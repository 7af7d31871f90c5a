/*
 * Places the frameless windows and animates their opening and closing through the geometry
 * property. Both animations run between the window's rectangle and a 1×1 rectangle at its centre,
 * and both are skipped on the offscreen and minimal platforms. openMaximised centres the window
 * first and then installs NativeStateKeeper, so the maximised state survives a later replacement
 * of the native window.
 */
#include "WindowEffects.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace qz {
namespace {

// For example, r at (0,0) sized 100×50 has its right edge at 99 and its bottom at 49, so center()
// is (49,24) and the result is 1×1 there.
QRect centreRect(const QRect& r)
{
    return QRect(r.center(), QSize(1, 1));
}

bool animationsPossible()
{
    // Offscreen and minimal platforms show nothing; animating there only costs time.
    const QString name = QGuiApplication::platformName();
    return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

// Qt makes the replacement native window in the normal state and the window manager maps it so,
// whatever the widget's state. Handing the widget's state to it before it is mapped keeps it.
class NativeStateKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WinIdChange) {
            auto* window = static_cast<QWidget*>(watched);
            QWindow* native = window->windowHandle();
            // WindowActive is masked out, so activation alone never counts as a difference; the
            // state is set only when it actually differs.
            const Qt::WindowStates wanted = window->windowState() & ~Qt::WindowActive;
            if (native && native->windowStates() != wanted)
                native->setWindowStates(wanted);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void openMaximised(QWidget* window)
{
    centreOnScreen(window);
    // The filter is parented to the window, so it is deleted with it.
    window->installEventFilter(new NativeStateKeeper(window));
    window->setWindowState(Qt::WindowMaximized);
}

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // Uses the full screen geometry, not the available area. For example, a 1920-wide screen and a
    // 523-wide window give left = 1397 / 2 = 698.
    window->move(area.x() + (area.width() - window->width()) / 2, area.y() + (area.height() - window->height()) / 2);
}

void bringUp(QWidget* window)
{
    if (!window)
        return;
    // Only the minimised bit is cleared, so a maximised bit set alongside it stays.
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void animateOpen(QWidget* window, int ms)
{
    // The target is read before showing, so the animation ends on the geometry the window had when
    // called.
    const QRect target = window->geometry();
    window->show();
    window->activateWindow();
    window->raise();
    if (!animationsPossible())
        return;
    // Parented to the window and deleted when stopped, so nothing here needs to own the animation.
    auto* animation = new QPropertyAnimation(window, "geometry", window);
    animation->setDuration(ms);
    animation->setStartValue(centreRect(target));
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void animateClose(QWidget* window, int ms)
{
    if (!window->isVisible() || !animationsPossible())
        return;
    const QRect original = window->geometry();
    QPropertyAnimation animation(window, "geometry");
    animation.setDuration(ms);
    animation.setStartValue(original);
    animation.setEndValue(centreRect(original));
    QEventLoop loop;
    QObject::connect(&animation, &QPropertyAnimation::finished, &loop, &QEventLoop::quit);
    animation.start();
    // The local loop blocks the caller until finished but still processes paint and timer events;
    // user input waits until the loop ends.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    window->hide();
    // Restored after hiding, so the shrunken rectangle is never seen and the next open starts from
    // full size.
    window->setGeometry(original);
}

}  // namespace qz
