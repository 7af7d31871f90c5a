/*
 * Builds the keyword-publishing dialog as a 320 by 130 window centred on screen.
 */
#include "KeywordPublishForm.h"

#include "WindowEffects.h"

namespace qz {

TForm8::TForm8(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("发布关键字"));
    resize(320, 130);
    centreOnScreen(this);
}

}  // namespace qz
