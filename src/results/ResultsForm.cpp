/*
 * Runs the search-results window: a table over a ResultsModel, a toolbar and a context menu whose
 * commands act on the selected rows, and a photo-wall pane in the first slot of a splitter.
 * ObserveSearch ties the window to a SearchSession, which clears the list when a search starts and
 * hands over the rows once they are loaded. Whether the wall is open is held in one place, the
 * splitter's first size. photoWallWidthChanged copies that state onto the two radio menu items and
 * SpeedButton1's caption. The caption is what is stored in the settings on close and read back at
 * creation.
 */
#include "ResultsForm.h"

#include "ui_ResultsForm.h"

#include "Assets.h"
#include "ClientState.h"
#include "Dialogs.h"
#include "DoubleClickAnywhere.h"
#include "HtmlView.h"
#include "IniFile.h"
#include "PersonalCollections.h"
#include "PlayDispatch.h"
#include "ReportForm.h"
#include "ResultsModel.h"
#include "SearchOption.h"
#include "SearchSession.h"
#include "ServicePages.h"
#include "Session.h"
#include "WindowEffects.h"
#include "WindowRegistry.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace qz {
namespace {

const QString kSettingsSection = QStringLiteral("main");
// Under this key the settings keep SpeedButton1's caption text itself, which is one of the two
// wall captions below.
const QString kSpeed1 = QStringLiteral("speed1");
const QString kCloseWall = QStringLiteral("关闭照片墙");
const QString kOpenWall = QStringLiteral("开启照片墙");
const QString kNoVideoSelected = QStringLiteral("您未选取任何视频资源");
const QString kNoneSelected = QStringLiteral("您未选取任何资源。");

// The fitted columns never shrink below this.
constexpr int kMinimumFittedWidth = 60;

}  // namespace

TForm2::TForm2(QWidget* parent) : QWidget(parent, Qt::Window), ui_(std::make_unique<::Ui::TForm2>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("Form2"));
    // 宋体 12 px where the system has it, the CJK face otherwise.
    QFont font;
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(12);
    setFont(font);
    QPalette palette = this->palette();
    // The window background takes the tooltip base colour; a plain QWidget paints it only with the
    // autofill set below.
    palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
    setPalette(palette);
    setAutoFillBackground(true);

    setUpToolbar();
    setUpList();
    setUpMenu();
    // Must follow setUpMenu: setting the first wall width updates n5_ and n6_, which are null
    // until the menu exists.
    setUpPhotoWall();

    resize(1000, 650);
    openMaximised(this);
    // Runs last, since it may toggle the wall through SpeedButton1's caption, which setUpPhotoWall
    // has just set.
    FormCreate();
}

TForm2::~TForm2() = default;

// --- following the search ---

void TForm2::ObserveSearch(SearchSession& search)
{
    connect(&search, &SearchSession::searchRequested, this, &TForm2::showForSearch);
    connect(&search, &SearchSession::searchStarted, this, &TForm2::searchStarted);
    // The rows are fetched from the session when the signal arrives, not passed as signal
    // arguments.
    connect(&search, &SearchSession::resultsLoaded, this,
            [this, &search](const QString& keyword) { showResults(search.takeLoadedResults(), keyword); });
    connect(&search, &SearchSession::searchFailed, this,
            [this] { setWindowTitle(QStringLiteral("服务器繁忙,请稍后重试。")); });
}

void TForm2::showForSearch()
{
    // Only a minimised window is restored, and it comes back maximised; any other state is kept.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    show();
    raise();
}

void TForm2::searchStarted(const QString& keyword)
{
    ClearResults();
    setWindowTitle(QStringLiteral("正在搜索，请稍等......"));
    setWindowTitle(QStringLiteral("正在搜索与[") + keyword + QStringLiteral("]有关的结果,请稍等......"));
    // Paints the cleared list and the new title at once instead of waiting for the event loop.
    repaint();
    SetPhotoWallCaption(QLatin1Char('[') + keyword + QStringLiteral("]照片墙"));
    // The caption changes either way; the wall is only started when it is open.
    if (PhotoWallOpen())
        StartPhotoWall(keyword);
}

void TForm2::showResults(LoadedResults loaded, const QString& keyword)
{
    // The title named each row while it was added; nothing repaints within this pass, so only
    // the last of those texts is set.
    if (loaded.lastRecordLine >= 0)
        setWindowTitle(loadingResultsTitle(loaded.total, keyword, loaded.lastRecordLine));
    model_->setRows(std::move(loaded.rows));
    setWindowTitle(loadedResultsTitle(loaded.total, keyword, loaded.lastRowNumber));
    // Fits the two stretching columns to the viewport after the rows are in.
    FitColumns();
}

void TForm2::StartPhotoWall(const QString&) {}

// --- building the window ---

void TForm2::setUpToolbar()
{
    ui_->Panel4->setAutoFillBackground(true);
    ui_->Panel4->setStyleSheet(QStringLiteral("#Panel4 { background: #FFFFCE; }"));
    // One entry per toolbar button: its picture name under :/pictures/results/ and its click
    // handler.
    const struct {
        QToolButton* button;
        const char* picture;
        void (TForm2::*handler)();
    } buttons[] = {
        {ui_->SpeedButton1, "photowall", &TForm2::SpeedButton1Click},
        {ui_->SpeedButton5, "discbag", &TForm2::SpeedButton5Click},
        {ui_->SpeedButton2, "addbag", &TForm2::SpeedButton2Click},
        {ui_->SpeedButton3, "report", &TForm2::SpeedButton3Click},
        {ui_->SpeedButton4, "play", &TForm2::SpeedButton4Click},
        {ui_->SpeedButton8, "cloud", &TForm2::SpeedButton8Click},
        {ui_->SpeedButton6, "tv", &TForm2::SpeedButton6Click},
        {ui_->SpeedButton9, "shutdown", &TForm2::SpeedButton9Click},
        {ui_->SpeedButton7, "settings", &TForm2::SpeedButton7Click},
        {ui_->SpeedButton10, "chat", &TForm2::SpeedButton10Click},
        {ui_->SpeedButton11, "history", &TForm2::SpeedButton11Click},
    };
    const qreal ratio = devicePixelRatioF();
    for (const auto& b : buttons) {
        QFont bold = b.button->font();
        bold.setBold(true);
        b.button->setFont(bold);
        // Each picture is drawn at the button's designed icon size for the screen's pixel ratio.
        const QSize size = b.button->iconSize();
        b.button->setIcon(
            QIcon(svgPicture(QStringLiteral(":/pictures/results/%1.svg").arg(QLatin1String(b.picture)), size, ratio)));
        connect(b.button, &QToolButton::clicked, this, b.handler);
    }
}

void TForm2::setUpList()
{
    model_ = new ResultsModel(this);
    QTableView* list = ui_->ListView1;
    list->setModel(model_);
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height is the font's line height plus 6; for example a 16 px line gives 22 px
    // rows.
    list->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    list->horizontalHeader()->setSectionsClickable(true);
    list->horizontalHeader()->setHighlightSections(false);
    // The last column does not stretch, because FitColumns sizes Name and Title itself.
    list->horizontalHeader()->setStretchLastSection(false);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    list->setToolTip(QStringLiteral("点击列表顶部可按需要进行排序"));
    // The selection stays as visible when the list loses the focus.
    QPalette palette = list->palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    list->setPalette(palette);
    list->viewport()->setMouseTracking(true);
    // Resizes and mouse moves of the viewport go to eventFilter; with mouse tracking on, moves
    // arrive without a button held.
    list->viewport()->installEventFilter(this);
    // A double-click plays the selection wherever it lands, empty space included.
    new DoubleClickAnywhere(list, [this] { ListView1DblClick(); });
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list](const QPoint& pos) { popupMenu_->popup(list->viewport()->mapToGlobal(pos)); });
    connect(list->horizontalHeader(), &QHeaderView::sectionClicked, this, &TForm2::ListView1ColumnClick);
    // Each model reset reapplies the design widths, the hidden Idx column and the fitted widths.
    connect(model_, &QAbstractItemModel::modelReset, this, &TForm2::applyColumnLayout);

    statusPanel_ = new QLabel(ui_->StatusBar1);
    statusPanel_->setObjectName(QStringLiteral("StatusPanel1"));
    statusPanel_->setTextFormat(Qt::PlainText);
    // Stretch factor 1 lets the status label take the bar's free width.
    ui_->StatusBar1->addWidget(statusPanel_, 1);
    // Applied once now, so the empty list already has its layout before any reset.
    applyColumnLayout();
}

// Returns the action so callers can keep it, as they do with n5_ and n6_.
QAction* TForm2::addMenuItem(QMenu* menu, const char* name, const QString& caption, void (TForm2::*handler)())
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
}

void TForm2::setUpMenu()
{
    popupMenu_ = new QMenu(this);
    popupMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    addMenuItem(popupMenu_, "N2", QStringLiteral("调用播放器观看"), &TForm2::N2Click);
    popupMenu_->addSeparator()->setObjectName(QStringLiteral("N3"));
    auto* wall = new QMenu(QStringLiteral("照片墙开关"), popupMenu_);
    wall->setObjectName(QStringLiteral("N4Menu"));
    wall->menuAction()->setObjectName(QStringLiteral("N4"));
    n5_ = addMenuItem(wall, "N5", kOpenWall, &TForm2::N5Click);
    n6_ = addMenuItem(wall, "N6", kCloseWall, &TForm2::N6Click);
    // Exclusive group: checking one wall item unchecks the other, so photoWallWidthChanged only
    // has to check one.
    auto* radio = new QActionGroup(wall);
    radio->setExclusive(true);
    for (QAction* item : {n5_, n6_}) {
        item->setCheckable(true);
        radio->addAction(item);
    }
    // A starting state only; setUpPhotoWall soon sets the one that matches the real width.
    n5_->setChecked(true);
    popupMenu_->addMenu(wall);
    popupMenu_->addSeparator()->setObjectName(QStringLiteral("N7"));
    addMenuItem(popupMenu_, "N8", QStringLiteral("加入我的盘包"), &TForm2::N8Click);
    popupMenu_->addSeparator()->setObjectName(QStringLiteral("N9"));
    addMenuItem(popupMenu_, "N1", QStringLiteral("举报资源"), &TForm2::N1Click);
}

void TForm2::setUpPhotoWall()
{
    ui_->Panel5->setStyleSheet(QStringLiteral("#Panel5 { border: 1px solid #c8c8a0; padding-left: 4px; }"));
    ui_->Splitter1->setChildrenCollapsible(true);
    // All panes may collapse except the second, so only the wall pane can reach width 0.
    ui_->Splitter1->setCollapsible(1, false);
    ui_->Splitter1->setStretchFactor(0, 0);
    // Growth of the window goes to the second pane; the wall keeps its width.
    ui_->Splitter1->setStretchFactor(1, 1);
    ui_->Panel1->installEventFilter(this);
    // Dragging the handle, down to 0 included, updates the open or closed state.
    connect(ui_->Splitter1, &QSplitter::splitterMoved, this, [this] { Panel1Resize(); });
    // Starts at the design width, which also sets the captions and radio items to match.
    setPhotoWallWidth(kPhotoWallDesignWidth);
}

void TForm2::applyColumnLayout()
{
    QTableView* list = ui_->ListView1;
    // A column whose design width is 0 keeps its current width.
    for (int column = 0; column < ResultsModel::ColumnCount; ++column)
        if (const int width = ResultsModel::designWidth(column))
            list->setColumnWidth(column, width);
    // Idx stays in the model but is never shown.
    list->setColumnHidden(ResultsModel::Idx, true);
    FitColumns();
}

void TForm2::FitColumns()
{
    QTableView* list = ui_->ListView1;
    int fixed = 0;
    // Adds up the design widths of every column before Idx; the rest of the viewport is split
    // between Name and Title.
    for (int column = 0; column < ResultsModel::Idx; ++column)
        fixed += ResultsModel::designWidth(column);
    const int left = list->viewport()->width() - fixed;
    // For example, a viewport 400 px wider than the fixed part gives Name 200 and Title 200, and
    // 401 gives 200 and 201. At 100 px both get the 60 px floor, so the row becomes wider than the
    // viewport.
    const int name = std::max(left / 2, kMinimumFittedWidth);
    list->setColumnWidth(ResultsModel::Name, name);
    list->setColumnWidth(ResultsModel::Title, std::max(left - name, kMinimumFittedWidth));
}

// --- creation, showing, closing ---

void TForm2::FormCreate()
{
    // The stored caption is the one the button showed at close, so kOpenWall means the wall was
    // closed then. In that case one SpeedButton1Click flips the set-up wall. With nothing stored,
    // the default leaves the wall as set up.
    const QString caption = IniFile(SearchOption::settingsPath()).readString(kSettingsSection, kSpeed1, kCloseWall);
    if (caption == kOpenWall)
        SpeedButton1Click();
}

void TForm2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system; only shows the program asks for refit the
    // list.
    if (!event->spontaneous())
        FormShow();
}

void TForm2::FormShow()
{
    // Repainted whole when the window comes up.
    ui_->ListView1->viewport()->update();
    FitColumns();
}

void TForm2::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TForm2::FormClose()
{
    // Stores the button's caption, which photoWallWidthChanged keeps in step with the wall.
    IniFile(SearchOption::settingsPath()).writeString(kSettingsSection, kSpeed1, ui_->SpeedButton1->text());
}

bool TForm2::eventFilter(QObject* watched, QEvent* event)
{
    QTableView* list = ui_->ListView1;
    if (watched == list->viewport()) {
        switch (event->type()) {
        case QEvent::Resize:
            // The list's width changed: its two window-fitting columns are fitted again.
            FitColumns();
            break;
        case QEvent::MouseMove:
            ListView1MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
            break;
        default:
            break;
        }
    } else if (watched == ui_->Panel1 && event->type() == QEvent::Resize) {
        Panel1Resize();
    }
    // Events are never swallowed here; the viewport and panel still handle them.
    return QWidget::eventFilter(watched, event);
}

// --- the list ---

QTableView* TForm2::listView() const
{
    return ui_->ListView1;
}

void TForm2::ClearResults()
{
    model_->clear();
    // The viewport and the window are painted at once, not queued, so the emptied list shows
    // immediately.
    ui_->ListView1->viewport()->repaint();
    repaint();
}

int TForm2::SelectedRow() const
{
    // Finds the lowest selected row, or -1 with nothing selected; selectedRows need not come in
    // row order, hence the scan.
    int first = -1;
    for (const QModelIndex& index : ui_->ListView1->selectionModel()->selectedRows())
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

std::vector<ResultRow> TForm2::selectedResultRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : ui_->ListView1->selectionModel()->selectedRows())
        rows << index.row();
    // Sorted so commands take the rows top to bottom, whatever order they were selected in.
    std::sort(rows.begin(), rows.end());
    std::vector<ResultRow> selected;
    selected.reserve(rows.size());
    for (int row : rows)
        selected.push_back(model_->rowAt(row));
    return selected;
}

QList<ResourceRecord> TForm2::selectedRecords() const
{
    QList<ResourceRecord> records;
    for (const ResultRow& row : selectedResultRows())
        records << row.record;
    return records;
}

ResourceRecord TForm2::recordAt(int row) const
{
    return model_->rowAt(row).record;
}

const ResultRow& TForm2::rowAt(int row) const
{
    return model_->rowAt(row);
}

QString TForm2::StatusText() const
{
    return statusPanel_->text();
}

void TForm2::ListView1DblClick()
{
    // Plays only the topmost selected row, even when several are selected.
    const int row = SelectedRow();
    if (row < 0)
        return;
    const ResultRow& selected = model_->rowAt(row);
    PlayResource({selected.label, selected.record.filename, selected.record.filesize, selected.record.filehash,
                  selected.record.dyzhuyan},
                 PlayOrigin::Results);
}

void TForm2::ListView1MouseMove(const QPoint& position)
{
    const QModelIndex index = ui_->ListView1->indexAt(position);
    // Over empty space the status panel keeps its last text.
    if (index.isValid())
        statusPanel_->setText(QLatin1Char(' ') + model_->text(index.row(), ResultsModel::Name));
}

void TForm2::ListView1ColumnClick(int column)
{
    // One flag serves all columns: each click sorts with it, then flips it, so a click on another
    // column continues the alternation instead of starting over.
    model_->sortByColumn(column, sortAscending_);
    sortAscending_ = !sortAscending_;
}

// --- the photo wall ---

HtmlView* TForm2::photoWallView() const
{
    return ui_->WebBrowser1;
}

void TForm2::SetPhotoWallCaption(const QString& text)
{
    ui_->Panel5->setText(text);
    // Painted at once, so the caption is up before any slow work that follows.
    ui_->Panel5->repaint();
}

QString TForm2::PhotoWallCaption() const
{
    return ui_->Panel5->text();
}

void TForm2::setPhotoWallWidth(int width)
{
    QSplitter* splitter = ui_->Splitter1;
    const QList<int> sizes = splitter->sizes();
    int total = 0;
    for (int size : sizes)
        total += size;
    // Used when the panes hold no more than the wanted width, for example all zero before layout.
    // Sizes {0, 0}, width 200 and a 100 px splitter give total 201 and sizes {200, 1}.
    if (total <= width)
        total = std::max(splitter->width(), width + 1);
    splitter->setSizes({width, total - width});
    // Passes on the requested width, not the size the splitter actually grants.
    photoWallWidthChanged(width);
}

void TForm2::Panel1Resize()
{
    // Only the splitter's own figure counts: a hidden window's panel has no real width yet.
    photoWallWidthChanged(ui_->Splitter1->sizes().value(0));
}

void TForm2::photoWallWidthChanged(int width)
{
    photoWallWidth_ = width;
    // Any positive width counts as open; checking one item also unchecks the other through the
    // exclusive group.
    if (width > 0) {
        n5_->setChecked(true);
        ui_->SpeedButton1->setText(kCloseWall);
    } else {
        n6_->setChecked(true);
        ui_->SpeedButton1->setText(kOpenWall);
    }
}

void TForm2::SpeedButton1Click()
{
    // The caption names the action the button will take, so it decides which way to toggle.
    if (ui_->SpeedButton1->text() == kCloseWall)
        N6Click();
    else
        N5Click();
}

void TForm2::N5Click()
{
    setPhotoWallWidth(kPhotoWallOpenWidth);
}

void TForm2::N6Click()
{
    setPhotoWallWidth(0);
}

// --- commands ---

void TForm2::N2Click()
{
    // The menu command warns when nothing is selected; a double-click on empty space just does
    // nothing.
    if (SelectedRow() < 0) {
        showMessage(this, kNoVideoSelected);
        return;
    }
    ListView1DblClick();
}

void TForm2::N8Click()
{
    QList<BagEntry> rows;
    // The bag entry takes name, size, hash, label, actors and title, in that order.
    for (const ResultRow& row : selectedResultRows())
        rows << BagEntry{row.record.filename, row.record.filesize, row.record.filehash,
                         row.label,           row.record.dyzhuyan, row.record.dytitle};
    // Every step shows at once, so the user sees each row go in.
    const auto showStatus = [this](const QString& text) {
        statusPanel_->setText(text);
        ui_->StatusBar1->repaint();
    };
    // With nothing selected, the status bar is left alone and only the message shows.
    if (!rows.isEmpty())
        showStatus(QString());
    // addToBag reports each step through showStatus, and each text is painted before the next
    // step.
    const DiscBag::AddReport report = personalCollections().addToBag(rows, showStatus);
    if (!rows.isEmpty())
        showStatus(report.status);
    showMessage(this, report.message);
}

void TForm2::N1Click()
{
    const int row = SelectedRow();
    if (row < 0) {
        showMessage(this, kNoneSelected);
        return;
    }
    // The registry may have no report dialog, and then the command does nothing.
    if (TForm9* report = windowRegistry().find<TForm9>()) {
        const ResultRow& selected = model_->rowAt(row);
        report->OpenReport(selected.label, selected.record.filename, selected.record.filehash,
                           clientState().userName());
    }
}

// Toolbar buttons reuse the menu commands, empty-selection messages included.
void TForm2::SpeedButton2Click()
{
    N8Click();
}
void TForm2::SpeedButton3Click()
{
    N1Click();
}
void TForm2::SpeedButton4Click()
{
    N2Click();
}
void TForm2::SpeedButton5Click()
{
    // These buttons open their window through the registry by role.
    windowRegistry().open(WindowRole::discBag);
}
void TForm2::SpeedButton7Click()
{
    windowRegistry().open(WindowRole::searchSettings);
}
void TForm2::SpeedButton8Click()
{
    windowRegistry().open(WindowRole::cloudFilms);
}
void TForm2::SpeedButton9Click()
{
    windowRegistry().open(WindowRole::shutdown);
}
void TForm2::SpeedButton11Click()
{
    windowRegistry().open(WindowRole::watchHistory);
}
void TForm2::SpeedButton6Click()
{
    ShowLiveTelevision();
}
void TForm2::SpeedButton10Click()
{
    windowRegistry().open(WindowRole::chat);
}

}  // namespace qz
