#include "WatchHistoryForm.h"

#include "ui_WatchHistoryForm.h"

#include "Dialogs.h"
#include "DoubleClickAnywhere.h"
#include "PersonalCollections.h"
#include "PlayDispatch.h"
#include "ShownLine.h"
#include "WindowEffects.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QTreeWidgetItem>

namespace qz {

namespace {

// The node's whole text, which the row may show only the start of.
constexpr int kNodeTextRole = Qt::UserRole;

QTreeWidgetItem* newItem(const QString& text)
{
    auto* item = new QTreeWidgetItem(QStringList{shownLine(text)});
    item->setData(0, kNodeTextRole, text);
    return item;
}

QString nodeText(const QTreeWidgetItem* item)
{
    return item->data(0, kNodeTextRole).toString();
}

QTreeWidgetItem* itemOf(const HistoryNode& node)
{
    auto* item = newItem(node.text);
    for (const HistoryNode& child : node.children)
        item->addChild(itemOf(child));
    return item;
}

}  // namespace

TForm18::TForm18(QWidget* parent) : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::TForm18>())
{
    ui_->setupUi(this);
    openMaximised(this);
    connectHandlers();
    // A file that cannot be read, or one indented wrongly, leaves the program running; what was
    // read of the latter stays, every line of it (see HistoryOutline).
    personalCollections().loadHistory();
}

TForm18::~TForm18() = default;

void TForm18::connectHandlers()
{
    connect(ui_->Button1, &QPushButton::clicked, this, &TForm18::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TForm18::Button2Click);
    connect(ui_->Button3, &QPushButton::clicked, this, &TForm18::Button3Click);
    connect(ui_->Button4, &QPushButton::clicked, this, &TForm18::Button4Click);
    new DoubleClickAnywhere(ui_->TreeView1, [this] { TreeView1DblClick(); });
    // The node being selected opens.
    connect(ui_->TreeView1, &QTreeWidget::currentItemChanged, this, [](QTreeWidgetItem* current) {
        if (current)
            current->setExpanded(true);
    });
    PersonalCollections& collections = personalCollections();
    connect(&collections, &PersonalCollections::historyReplaced, this, &TForm18::markStale);
    connect(&collections, &PersonalCollections::historyEntryAdded, this, &TForm18::showAddedEntry);
}

void TForm18::markStale()
{
    treeStale_ = true;
    if (isVisible())
        buildTreeIfStale();
}

void TForm18::buildTreeIfStale()
{
    if (!treeStale_)
        return;
    QTreeWidget* tree = ui_->TreeView1;
    tree->clear();
    QList<QTreeWidgetItem*> days;
    for (const HistoryNode& day : personalCollections().history().days())
        days.append(itemOf(day));
    tree->addTopLevelItems(days);
    treeStale_ = false;
}

void TForm18::showAddedEntry(const WatchHistory::Added& added)
{
    if (treeStale_)
        return;  // the next build reads it from the history
    QTreeWidget* tree = ui_->TreeView1;
    QTreeWidgetItem* day = nullptr;
    if (added.dayCreated) {
        day = newItem(added.dayText);
        tree->insertTopLevelItem(0, day);
    } else {
        // The history appended to the first day node of this text; the tree lists the same.
        for (int i = 0; i < tree->topLevelItemCount() && !day; ++i) {
            if (nodeText(tree->topLevelItem(i)) == added.dayText)
                day = tree->topLevelItem(i);
        }
    }
    if (!day) {
        markStale();
        return;
    }
    day->addChild(newItem(added.entryText));
}

QList<int> TForm18::pathOf(QTreeWidgetItem* item)
{
    QList<int> path;
    for (; item; item = item->parent()) {
        QTreeWidgetItem* parent = item->parent();
        path.prepend(parent ? parent->indexOfChild(item) : item->treeWidget()->indexOfTopLevelItem(item));
    }
    return path;
}

void TForm18::showEvent(QShowEvent* event)
{
    buildTreeIfStale();
    QWidget::showEvent(event);
}

void TForm18::Button2Click()
{
    personalCollections().history().clear();
    ui_->TreeView1->clear();
}

QTreeWidgetItem* TForm18::selectedNode() const
{
    // The current node alone counts, and only while it is selected: after a deletion, or when
    // the tree takes the focus, Qt makes a node current that the user never picked.
    QTreeWidgetItem* current = ui_->TreeView1->currentItem();
    return current && current->isSelected() ? current : nullptr;
}

void TForm18::Button1Click()
{
    buildTreeIfStale();
    QTreeWidgetItem* node = selectedNode();
    if (!node)
        return;
    if (personalCollections().history().removeNode(pathOf(node)))
        delete node;
}

void TForm18::Button3Click()
{
    buildTreeIfStale();
    ui_->TreeView1->expandAll();
}

void TForm18::Button4Click()
{
    buildTreeIfStale();
    ui_->TreeView1->collapseAll();
}

void TForm18::TreeView1DblClick()
{
    const QTreeWidgetItem* node = selectedNode();
    // Entries sit right under a day node; day nodes only open and close.
    if (!node || !node->parent() || node->parent()->parent())
        return;
    PlayHistoryEntry(nodeText(node));
}

void TForm18::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TForm18::FormClose()
{
    WatchHistory& history = personalCollections().history();
    if (history.isModified() && askYesNo(this, QStringLiteral("您想要保存更改吗？"), QStringLiteral("系统信息"))
        && !personalCollections().saveHistory())
        showMessage(this, WatchHistory::kNotSaved.toString());
    // Either way the deletions stay in memory, and the save at exit writes them.
    history.clearModified();
}

}  // namespace qz
