#pragma once
// The watch history, grouped by day.
#include <QWidget>

namespace qz {

class TForm18 : public QWidget {
    Q_OBJECT
public:
    explicit TForm18(QWidget* parent = nullptr);
};

}  // namespace qz
