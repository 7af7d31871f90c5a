/*
 * Builds the plain top-level cloud films window, sized 900 by 600, then hands it to openMaximised.
 */
#include "CloudFilmsForm.h"

#include "WindowEffects.h"

namespace qz {

TForm15::TForm15(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form15"));
    setWindowTitle(QStringLiteral("其他人正在看的影片"));
    resize(900, 600);
    openMaximised(this);
}

}  // namespace qz
