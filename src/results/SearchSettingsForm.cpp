#include "SearchSettingsForm.h"

#include "WindowEffects.h"

namespace qz {

TForm14::TForm14(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form14"));
    setWindowTitle(QStringLiteral("搜索设置"));
    setFixedSize(422, 233);
    centreOnScreen(this);
}

}  // namespace qz
