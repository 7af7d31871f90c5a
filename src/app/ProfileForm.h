#pragma once
// The profile settings dialog (nickname and gender).
#include <QDialog>

namespace qz {

class TForm17 : public QDialog {
    Q_OBJECT
public:
    explicit TForm17(QWidget* parent = nullptr);
};

}  // namespace qz
