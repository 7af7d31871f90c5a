#pragma once
// The dialog that recommends a keyword to other users.
#include <QDialog>

namespace qz {

class TForm8 : public QDialog {
    Q_OBJECT
public:
    explicit TForm8(QWidget* parent = nullptr);
};

}  // namespace qz
