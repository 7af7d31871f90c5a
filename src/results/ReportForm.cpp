#include "ReportForm.h"

#include "WindowEffects.h"

namespace qz {

TForm9::TForm9(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("举报资源"));
    setFixedSize(544, 280);
    centreOnScreen(this);
}

}  // namespace qz
