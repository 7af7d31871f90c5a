#include "DoubleClickAnywhere.h"

#include <QAbstractItemView>
#include <QMouseEvent>

namespace qz {

DoubleClickAnywhere::DoubleClickAnywhere(QAbstractItemView* view, std::function<void()> onDoubleClick)
    : QObject(view), view_(view), onDoubleClick_(std::move(onDoubleClick))
{
    view->viewport()->installEventFilter(this);
}

bool DoubleClickAnywhere::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const bool overRow = view_->indexAt(mouse->position().toPoint()).isValid();
    if (type == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton)
        onDoubleClick_();
    // Over empty space the view would clear the selection (a double-click counts as a press there).
    return !overRow;
}

}  // namespace qz
