#pragma once
// The cloud films: what other users are watching.
#include <QWidget>

namespace qz {

class TForm15 : public QWidget {
    Q_OBJECT
public:
    explicit TForm15(QWidget* parent = nullptr);
};

}  // namespace qz
