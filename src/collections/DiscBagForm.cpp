#include "DiscBagForm.h"

#include "WindowEffects.h"

namespace qz {

TForm12::TForm12(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form12"));
    setWindowTitle(QStringLiteral("我的盘包"));
    resize(790, 564);
    centreOnScreen(this);
}

}  // namespace qz
