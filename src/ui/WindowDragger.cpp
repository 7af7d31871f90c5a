#include "WindowDragger.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace qz {

WindowDragger::WindowDragger(QWidget* window) : QObject(window), window_(window) {}

void WindowDragger::addHandle(QWidget* handle)
{
    handle->installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only the left button moves the window, as on a caption bar; the right one is for menus.
        // A window manager's move follows the left button alone, so it never ends on another.
        if (mouse->button() != Qt::LeftButton)
            break;
        // The window manager moves the window where it can; otherwise follow the mouse here.
        QWindow* handle = window_->windowHandle();
        if (handle && handle->startSystemMove())
            return false;
        dragging_ = true;
        grabOffset_ = mouse->globalPosition().toPoint() - window_->frameGeometry().topLeft();
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A release that went elsewhere (another window, a menu) still ends the move.
        if (dragging_ && !(mouse->buttons() & Qt::LeftButton))
            dragging_ = false;
        if (dragging_)
            window_->move(mouse->globalPosition().toPoint() - grabOffset_);
        break;
    }
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace qz
