/*
 * A chat window with a fixed title and a 900 by 600 size set before openMaximised; OpenChatBoard
 * toggles it and restores the title each time it shows.
 */
#include "ChatForm.h"

#include "WindowEffects.h"

namespace qz {

TForm6::TForm6(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("翠鸮聊天板"));
    resize(900, 600);
    openMaximised(this);
}

void TForm6::OpenChatBoard()
{
    if (isVisible()) {
        close();
        return;
    }
    setWindowTitle(QStringLiteral("翠鸮聊天板"));
    show();
}

}  // namespace qz
