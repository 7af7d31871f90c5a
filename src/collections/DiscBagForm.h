#pragma once
// The disc bag: the resources the user saved.
#include <QWidget>

namespace qz {

class TForm12 : public QWidget {
    Q_OBJECT
public:
    explicit TForm12(QWidget* parent = nullptr);
};

}  // namespace qz
