#pragma once
// The emoticon picker of the chat board: a frameless white window.
#include "WindowRegistry.h"

#include <QWidget>

namespace qz {

class TForm10 : public QWidget {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::emoticons;

    explicit TForm10(QWidget* parent = nullptr);
};

}  // namespace qz
