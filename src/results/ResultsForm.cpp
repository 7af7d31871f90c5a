#include "ResultsForm.h"

#include "WindowEffects.h"

namespace qz {

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("搜索结果"));
    resize(1000, 650);
    centreOnScreen(this);
    // Shown maximised; the design size is what a restore goes back to.
    setWindowState(Qt::WindowMaximized);
}

}  // namespace qz
