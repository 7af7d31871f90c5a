#pragma once
// The search-results window: the list of what a search found, its toolbar and the photo wall.
#include <QWidget>

namespace qz {

class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
};

}  // namespace qz
