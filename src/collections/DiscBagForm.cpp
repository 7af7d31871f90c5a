/*
 * Shows the shared disc bag from personalCollections as a list with a count panel, redrawn on
 * every bagChanged signal. A double-click and the menu's first item play the current row; the
 * other two items remove the selected rows or all rows after a yes/no question and report
 * kNotSaved when the file could not be written.
 */
#include "DiscBagForm.h"

#include "ui_DiscBagForm.h"

#include "BagEntry.h"
#include "Dialogs.h"
#include "DoubleClickAnywhere.h"
#include "PersonalCollections.h"
#include "PlayDispatch.h"
#include "ShownLine.h"
#include "WindowEffects.h"

#include <QLabel>
#include <QMenu>
#include <QShowEvent>

namespace qz {

namespace {

const QString kQuestionCaption = QStringLiteral("系统信息");

}  // namespace

TForm12::TForm12(QWidget* parent) : QWidget(parent, Qt::Window), ui_(std::make_unique<Ui::TForm12>())
{
    ui_->setupUi(this);
    // Added with stretch 1, the count label takes the status bar's free width; plain text keeps
    // the count from being read as markup.
    statusPanel_ = new QLabel(ui_->StatusBar1);
    statusPanel_->setObjectName(QStringLiteral("StatusPanel"));
    statusPanel_->setTextFormat(Qt::PlainText);
    ui_->StatusBar1->addWidget(statusPanel_, 1);
    makePopupMenu();
    new DoubleClickAnywhere(ui_->ListBox1, [this] { ListBox1DblClick(); });
    // The point arrives in viewport coordinates, so it is mapped from the viewport to the screen
    // before the popup opens.
    connect(ui_->ListBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popupMenu_->popup(ui_->ListBox1->viewport()->mapToGlobal(at)); });
    // Changes made anywhere through personalCollections reach the list by this signal, and the
    // first drawing follows at once.
    connect(&personalCollections(), &PersonalCollections::bagChanged, this, &TForm12::showBag);
    showBag();
    centreOnScreen(this);
}

TForm12::~TForm12() = default;

void TForm12::makePopupMenu()
{
    popupMenu_ = new QMenu(this);
    popupMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    const auto add = [this](const char* name, const QString& caption, void (TForm12::*handler)()) {
        QAction* action = popupMenu_->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
    };
    add("N3", QStringLiteral("调用播放器观看"), &TForm12::N3Click);
    popupMenu_->addSeparator();
    add("N1", QStringLiteral("扔掉选中光盘"), &TForm12::N1Click);
    add("N2", QStringLiteral("扔掉全部光盘"), &TForm12::N2Click);
}

// The list is redrawn from the bag, and the count follows, whenever the bag changes.
void TForm12::showBag()
{
    QStringList rows;
    for (const QString& line : personalCollections().bag().lines())
        rows.append(shownLine(line));
    ui_->ListBox1->clear();
    ui_->ListBox1->addItems(rows);
    showCount();
}

void TForm12::showCount()
{
    statusPanel_->setText(kCountPrefix.toString() + QString::number(personalCollections().bag().count()));
}

QString TForm12::statusText() const
{
    return statusPanel_->text();
}

void TForm12::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only an explicit show refreshes the count; restoring a minimised window leaves it as it is.
    if (!event->spontaneous())
        FormShow();
}

void TForm12::FormShow()
{
    showCount();
}

void TForm12::ListBox1DblClick()
{
    playCurrentEntry();
}

void TForm12::N3Click()
{
    playCurrentEntry();
}

void TForm12::playCurrentEntry()
{
    const int row = ui_->ListBox1->currentRow();
    const QStringList& lines = personalCollections().bag().lines();
    // When there is no current row (-1) or the row is past the bag's end, nothing is played.
    if (row < 0 || row >= lines.size())
        return;
    const std::optional<BagEntry> entry = BagEntry::parse(lines.at(row));
    // A line that BagEntry cannot parse is skipped without a message.
    if (!entry)
        return;
    PlayResource(PlayRequest::fromBagEntry(*entry), PlayOrigin::DiscBag);
}

void TForm12::N1Click()
{
    // The question is asked only when some row is current, yet every selected row is removed, not
    // just the current one.
    if (ui_->ListBox1->currentRow() < 0)
        return;
    if (!askYesNo(this, QStringLiteral("您想要扔掉选中的光盘吗？"), kQuestionCaption))
        return;
    QList<int> rows;
    for (const QModelIndex& index : ui_->ListBox1->selectionModel()->selectedRows())
        rows.append(index.row());
    // Only a failed write is reported; in that case the bag keeps the rows.
    if (personalCollections().removeFromBag(rows) == DiscBag::Change::NotSaved)
        showMessage(this, DiscBag::kNotSaved.toString());
}

void TForm12::N2Click()
{
    // An empty bag asks nothing.
    if (personalCollections().bag().isEmpty())
        return;
    if (!askYesNo(this, QStringLiteral("您想要扔掉所有光盘吗？"), kQuestionCaption))
        return;
    if (personalCollections().clearBag() == DiscBag::Change::NotSaved)
        showMessage(this, DiscBag::kNotSaved.toString());
}

}  // namespace qz
