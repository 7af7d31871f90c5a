#include "WatchHistoryForm.h"

#include "WindowEffects.h"

namespace qz {

TForm18::TForm18(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form18"));
    setWindowTitle(QStringLiteral("观看历史"));
    resize(800, 560);
    centreOnScreen(this);
    // Shown maximised; the design size is what a restore goes back to.
    setWindowState(Qt::WindowMaximized);
}

}  // namespace qz
