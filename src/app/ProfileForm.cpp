/*
 * Sets up the profile dialog's name, title and fixed 360×220 size, then centres it.
 */
#include "ProfileForm.h"

#include "WindowEffects.h"

namespace qz {

TForm17::TForm17(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form17"));
    setWindowTitle(QStringLiteral("个人资料设置"));
    setFixedSize(360, 220);
    centreOnScreen(this);
}

}  // namespace qz
