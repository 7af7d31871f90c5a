#pragma once
// The report dialog: tells the service that a resource no longer plays.
#include <QDialog>

namespace qz {

class TForm9 : public QDialog {
    Q_OBJECT
public:
    explicit TForm9(QWidget* parent = nullptr);
};

}  // namespace qz
