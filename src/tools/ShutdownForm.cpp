/*
 * Sets up the timed-shutdown dialog with its title and a fixed 330 by 170 size, centred.
 */
#include "ShutdownForm.h"

#include "WindowEffects.h"

namespace qz {

TForm16::TForm16(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form16"));
    setWindowTitle(QStringLiteral(" 定时关机"));
    setFixedSize(330, 170);
    centreOnScreen(this);
}

}  // namespace qz
