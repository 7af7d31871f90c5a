#pragma once
// The timed-shutdown dialog.
#include <QDialog>

namespace qz {

class TForm16 : public QDialog {
    Q_OBJECT
public:
    explicit TForm16(QWidget* parent = nullptr);
};

}  // namespace qz
