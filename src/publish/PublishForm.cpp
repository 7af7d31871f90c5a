/*
 * Sets up the publish window in code: name, title, a 900 × 600 size, then maximised.
 */
#include "PublishForm.h"

#include "WindowEffects.h"

namespace qz {

TForm4::TForm4(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("发布资源"));
    resize(900, 600);
    openMaximised(this);
}

}  // namespace qz
