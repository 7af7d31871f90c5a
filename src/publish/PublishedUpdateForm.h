#pragma once
// The dialog that corrects a resource the user published.
#include "WindowRegistry.h"

#include <QDialog>

namespace qz {

class TForm5 : public QDialog {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::publishedUpdate;

    explicit TForm5(QWidget* parent = nullptr);
};

}  // namespace qz
