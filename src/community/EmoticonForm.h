#pragma once
// The emoticon picker of the chat board: a frameless white window.
#include <QWidget>

namespace qz {

class TForm10 : public QWidget {
    Q_OBJECT
public:
    explicit TForm10(QWidget* parent = nullptr);
};

}  // namespace qz
