/*
 * Declares the timed-shutdown dialog, whose kRole constant names its WindowRole, shutdown.
 */
#pragma once
// The timed-shutdown dialog.
#include "WindowRegistry.h"

#include <QDialog>

namespace qz {

class TForm16 : public QDialog {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::shutdown;

    explicit TForm16(QWidget* parent = nullptr);
};

}  // namespace qz
