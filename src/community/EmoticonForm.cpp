/*
 * Builds the emoticon picker as a frameless top-level window of 667 by 444, centred on screen,
 * with a white background.
 */
#include "EmoticonForm.h"

#include "WindowEffects.h"

#include <QPalette>

namespace qz {

TForm10::TForm10(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("表情"));
    resize(667, 444);
    centreOnScreen(this);
    setWindowFlag(Qt::FramelessWindowHint);
    // Without auto-fill, the white Window colour set below would not be painted behind the
    // window's contents.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

}  // namespace qz
