#pragma once
// The profile settings dialog (nickname and gender).
#include "WindowRegistry.h"

#include <QDialog>

namespace qz {

class TForm17 : public QDialog {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::profile;

    explicit TForm17(QWidget* parent = nullptr);
};

}  // namespace qz
