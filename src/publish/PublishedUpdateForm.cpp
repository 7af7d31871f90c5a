/*
 * Sets up the correction dialog in code: name, title, a fixed 850 × 199 size, centred.
 */
#include "PublishedUpdateForm.h"

#include "WindowEffects.h"

namespace qz {

TForm5::TForm5(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("更新内容"));
    setFixedSize(850, 199);
    centreOnScreen(this);
}

}  // namespace qz
