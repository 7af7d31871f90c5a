#pragma once
// A list or tree whose double-click acts on its current entry wherever it lands, empty space
// below the last row included. A press on empty space leaves the selection and the current entry
// as they were, so the double-click there still finds them.
#include <QObject>

#include <functional>

class QAbstractItemView;

namespace qz {

class DoubleClickAnywhere : public QObject {
public:
    // `onDoubleClick` runs for every left double-click in `view`; over a row the view then does
    // its own part too (a tree opens or closes the node).
    DoubleClickAnywhere(QAbstractItemView* view, std::function<void()> onDoubleClick);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractItemView* view_;
    std::function<void()> onDoubleClick_;
};

}  // namespace qz
