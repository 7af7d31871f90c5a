#pragma once
// The player-path dialog: where the local film player is installed.
#include <QDialog>

namespace qz {

class TForm19 : public QDialog {
    Q_OBJECT
public:
    explicit TForm19(QWidget* parent = nullptr);
};

}  // namespace qz
