/*
 * Sets up a plain player-path dialog in code: name, title, a 373 × 305 size, centred.
 */
#include "PlayerPathForm.h"

#include "WindowEffects.h"

namespace qz {

TForm19::TForm19(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form19"));
    setWindowTitle(QStringLiteral("Dialog"));
    resize(373, 305);
    centreOnScreen(this);
}

}  // namespace qz
