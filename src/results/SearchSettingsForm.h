#pragma once
// The search settings: which kinds of resources a search asks for.
#include <QDialog>

namespace qz {

class TForm14 : public QDialog {
    Q_OBJECT
public:
    explicit TForm14(QWidget* parent = nullptr);
};

}  // namespace qz
