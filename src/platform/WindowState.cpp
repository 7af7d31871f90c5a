/*
 * Implements the shared window-state helpers using only Qt widget calls.
 */
#include "WindowState.h"

#include <QWidget>

namespace qz {

bool IsActiveShownWindow(const QWidget* window)
{
    return window != nullptr && window->isVisible() && window->isActiveWindow();
}

void ApplyStaysOnTop(QWidget* window, bool onTop)
{
    // A null window or a hint that already matches returns early, avoiding the hide and re-show a
    // flag change causes.
    if (window == nullptr || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    const bool wasShown = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasShown)
        window->show();
}

}  // namespace qz
