#pragma once
// The chat board.
#include "WindowRegistry.h"

#include <QWidget>

namespace qz {

class TForm6 : public QWidget {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::chat;

    explicit TForm6(QWidget* parent = nullptr);

    // The chat board's button of the main window and of the results window: closes the board
    // when it is showing, otherwise sets its title and shows it.
    void OpenChatBoard();
};

}  // namespace qz
