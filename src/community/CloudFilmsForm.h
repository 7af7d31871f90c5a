#pragma once
// The cloud films: what other users are watching.
#include "WindowRegistry.h"

#include <QWidget>

namespace qz {

class TForm15 : public QWidget {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::cloudFilms;

    explicit TForm15(QWidget* parent = nullptr);
};

}  // namespace qz
