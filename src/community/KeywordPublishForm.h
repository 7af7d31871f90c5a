#pragma once
// The dialog that recommends a keyword to other users.
#include "WindowRegistry.h"

#include <QDialog>

namespace qz {

class TForm8 : public QDialog {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::keywordPublish;

    explicit TForm8(QWidget* parent = nullptr);
};

}  // namespace qz
