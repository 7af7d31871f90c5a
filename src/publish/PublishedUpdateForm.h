#pragma once
// The dialog that corrects a resource the user published.
#include <QDialog>

namespace qz {

class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);
};

}  // namespace qz
