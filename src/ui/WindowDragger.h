#pragma once
// Lets the user move a frameless window by pressing on any of a set of its widgets, as on a
// caption bar.
#include <QObject>
#include <QPoint>

class QWidget;

namespace qz {

class WindowDragger : public QObject {
public:
    explicit WindowDragger(QWidget* window);
    // Pressing the left mouse button on `handle` starts moving the window; any release ends it.
    void addHandle(QWidget* handle);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    bool dragging_ = false;
    QPoint grabOffset_;
};

}  // namespace qz
