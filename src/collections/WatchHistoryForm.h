#pragma once
// The watch history window: the run's history (PersonalCollections) as a tree of days and the
// films started on them; replays, prunes and clears it. The tree follows every entry added
// while the program runs, whether the window is open or not.
#include "WatchHistory.h"
#include "WindowRegistry.h"

#include <QList>
#include <QWidget>

#include <memory>

class QTreeWidgetItem;

namespace qz {

namespace Ui {
class TForm18;
}

class TForm18 : public QWidget {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::watchHistory;

    // Creation reads set\v_record.ini into the run's history.
    explicit TForm18(QWidget* parent = nullptr);
    ~TForm18() override;

    void Button2Click();       // "清空所有"
    void Button1Click();       // "删除选中": the selected node, if any
    void Button3Click();       // "全部展开"
    void Button4Click();       // "全部收缩"
    void TreeView1DblClick();  // replays the selected entry, wherever the double-click lands
    void FormClose();          // the question about saving a deletion

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void connectHandlers();
    // The tree is built when the window first shows (a long history costs nothing before) and
    // then kept in step with the history.
    void markStale();
    void buildTreeIfStale();
    void showAddedEntry(const WatchHistory::Added& added);
    static QList<int> pathOf(QTreeWidgetItem* item);
    // What deletion and replay act on: the current node when it is selected, else none.
    QTreeWidgetItem* selectedNode() const;

    std::unique_ptr<Ui::TForm18> ui_;
    bool treeStale_ = true;
};

}  // namespace qz
