#pragma once
// The search-results window: the list of what a search found with its toolbar and context menu,
// and the photo-wall pane on its left, which the user can close and reopen (remembered in
// set\search.ini as "speed1").
//
// The search session fills the list (through model()) once this window observes it; the window
// itself only reorders it. A result plays through play dispatch; N8Click adds to the disc bag.
#include "ResourceRecord.h"
#include "ResultRow.h"
#include "ResultsLoader.h"
#include "WindowRegistry.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QSplitter;
class QTableView;
class QToolButton;

namespace Ui {
class TForm2;
}

namespace qz {

class HtmlView;
class ResultsModel;
class SearchSession;

class TForm2 : public QWidget {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::results;

    static constexpr int kPhotoWallDesignWidth = 366;
    static constexpr int kPhotoWallOpenWidth = 340;

    explicit TForm2(QWidget* parent = nullptr);
    ~TForm2() override;

    // Follows `search`: shows itself for each search, empties the list and sets the titles when
    // one starts, loads the rows when its reply is read, says so when it failed.
    void ObserveSearch(SearchSession& search);

    // --- the list ---
    ResultsModel* model() const { return model_; }
    QTableView* listView() const;
    // Empties the list (a new search starts).
    void ClearResults();
    // Fits the two columns that share the list's width (name, title) to it again.
    void FitColumns();
    // The first selected row in display order, or -1.
    int SelectedRow() const;
    // The selected rows in display order.
    std::vector<ResultRow> selectedResultRows() const;
    QList<ResourceRecord> selectedRecords() const;
    ResourceRecord recordAt(int row) const;
    const ResultRow& rowAt(int row) const;
    // The next column click sorts ascending when true; shared by every column.
    bool SortAscending() const { return sortAscending_; }
    QString StatusText() const;

    // --- the photo wall ---
    bool PhotoWallOpen() const { return photoWallWidth_ > 0; }
    int PhotoWallWidth() const { return photoWallWidth_; }
    void SetPhotoWallCaption(const QString& text);
    QString PhotoWallCaption() const;
    HtmlView* photoWallView() const;

    // --- handlers ---
    void FormCreate();
    void FormShow();
    void FormClose();

    void SpeedButton1Click();   // photo wall off / on
    void SpeedButton2Click();   // add to the disc bag (N8)
    void SpeedButton3Click();   // report (N1)
    void SpeedButton4Click();   // play (N2)
    void SpeedButton5Click();   // disc bag window
    void SpeedButton6Click();   // live television in the web player
    void SpeedButton7Click();   // search settings
    void SpeedButton8Click();   // cloud films
    void SpeedButton9Click();   // timed shutdown
    void SpeedButton10Click();  // chat board, opened or closed
    void SpeedButton11Click();  // watch history

    // Context menu.
    void N2Click();  // play: says so when no row is selected, else as a double-click
    void N5Click();  // photo wall open
    void N6Click();  // photo wall closed
    // Adds every selected row to the disc bag (the bag's AddToBag, which also says so when no
    // row is selected).
    void N8Click();
    void N1Click();  // report the selected row

    // Plays the selected row by play dispatch when a row is selected; a double-click anywhere
    // in the list, empty space included, comes here.
    void ListView1DblClick();
    // The status text becomes " " + the name of the row at `position` (viewport coordinates).
    void ListView1MouseMove(const QPoint& position);
    // Sorts by `column` in the shared direction, then flips the direction.
    void ListView1ColumnClick(int column);
    // The photo-wall pane changed width, for whatever reason.
    void Panel1Resize();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showForSearch();
    void searchStarted(const QString& keyword);
    void showResults(LoadedResults loaded, const QString& keyword);
    // The photo wall's pictures for the keyword are fetched here.
    void StartPhotoWall(const QString& keyword);
    void setUpList();
    void setUpToolbar();
    void setUpMenu();
    void setUpPhotoWall();
    void applyColumnLayout();
    void setPhotoWallWidth(int width);
    void photoWallWidthChanged(int width);
    QAction* addMenuItem(QMenu* menu, const char* name, const QString& caption, void (TForm2::*handler)());

    std::unique_ptr<::Ui::TForm2> ui_;
    ResultsModel* model_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QMenu* popupMenu_ = nullptr;
    QAction* n5_ = nullptr;
    QAction* n6_ = nullptr;
    bool sortAscending_ = false;
    int photoWallWidth_ = kPhotoWallDesignWidth;
};

}  // namespace qz
