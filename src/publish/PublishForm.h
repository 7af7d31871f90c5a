#pragma once
// The publish window: publishing one resource and the list of the user's own.
#include "WindowRegistry.h"

#include <QWidget>

namespace qz {

class TForm4 : public QWidget {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::publish;

    explicit TForm4(QWidget* parent = nullptr);
};

}  // namespace qz
