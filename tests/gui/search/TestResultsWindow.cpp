// The results window without a service: its list (columns, sorting with the shared direction,
// the status text under the pointer, selection kept on empty space), the photo-wall pane and its
// remembered state, the toolbar, the commands that need a selected row, the report dialog it
// opens, and the search settings window with its stored option.
#include "AppFixture.h"
#include "SearchTestSupport.h"

#include "AllForms.h"
#include "IniFile.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>

using qz::ResultsModel;
using qz::TForm2;
using qz::test::AppFixture;

namespace {

// Three records: size, name and actors chosen so that every column orders them differently.
const QStringList kReply{
    "11|QVOD|10|AAA|Zed|片一|b.rmvb",
    "12|BDHD|9|BBB|amy|片二|A.rmvb",
    "13|YOUKU|100|CCC|Bob|片三|c.rmvb",
    "3",
};

// Builds the path of set/search.ini. That file holds the photo-wall state under main/speed1 and
// the search option under main/chkindex.
QString searchIni(const AppFixture& app)
{
    return app.path(QStringLiteral("set/search.ini"));
}

// `button` is the button that changed and `buttons` is the set held afterwards, so a move during a
// drag passes NoButton with LeftButton held. sendEvent delivers the event at once, with the global
// position mapped from the target.
void sendMouse(QWidget* target, QEvent::Type type, QPoint position, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, position, target->mapToGlobal(position), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

// Drags the splitter handle so that the photo wall ends at `x` (splitter coordinates).
void dragSplitterTo(QSplitter* splitter, int x)
{
    // Handle 1 lies between the first pane, the photo wall, and the second. Handle 0 of a
    // QSplitter is never shown.
    QWidget* handle = splitter->handle(1);
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    sendMouse(handle, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    // The handle is grabbed at its centre, so moving the centre to x plus half the handle width
    // puts its left edge at x. For example, x=200 with a 6 px handle aims at 203 in splitter
    // coordinates, which is then mapped into the handle's own coordinates.
    const QPoint target = handle->mapFrom(splitter, QPoint(x + handle->width() / 2, handle->y() + grip.y()));
    sendMouse(handle, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
    sendMouse(handle, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
}

}  // namespace

// Each test function, and each data row, gets a fresh AppFixture from init().
class TestResultsWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> app_;

    TForm2* results() const { return qz::test::form<qz::TForm2>(); }
    // Signs in, which creates the forms, then shows the results window and waits for it to be
    // exposed. A window that is never exposed only logs a warning, so the test still runs.
    TForm2* shownResults()
    {
        app_->createSignedIn();
        TForm2* form = results();
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            qWarning("results window not exposed");
        return form;
    }

private slots:
    void init() { app_ = std::make_unique<AppFixture>(); }
    void cleanup() { app_.reset(); }

    void listShowsSevenColumnsAndKeepsIdxHidden()
    {
        TForm2* form = shownResults();
        qz::test::loadRows(form, kReply);
        QTableView* list = form->listView();
        QCOMPARE(list->objectName(), QStringLiteral("ListView1"));
        // Columns 0 to 6 carry these captions. The Idx column after them stays hidden.
        const QStringList captions{
            "文件|视频名称(双击播放)", "大小|时长", "HASH|VID", "来源", "主演", "标题与备注", "排序"};
        for (int column = 0; column < captions.size(); ++column) {
            QCOMPARE(form->model()->headerData(column, Qt::Horizontal).toString(), captions[column]);
            QVERIFY(!list->isColumnHidden(column));
        }
        QVERIFY(list->isColumnHidden(ResultsModel::Idx));
        // Columns 1, 2, 3, 4 and 6 have fixed widths. Columns 0 and 5 are left for the fitting
        // that fittedColumnsShareTheListWidth checks.
        const QList<int> fixed{70, 70, 62, 100, 45};
        const QList<int> fixedColumns{1, 2, 3, 4, 6};
        for (int k = 0; k < fixed.size(); ++k)
            QCOMPARE(list->columnWidth(fixedColumns[k]), fixed[k]);
        QVERIFY(list->showGrid());
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(list->toolTip(), QStringLiteral("点击列表顶部可按需要进行排序"));
        // Idx holds the first field of each reply line: row 1 gives "12" and row 2 gives "13".
        QCOMPARE(form->model()->data(form->model()->index(1, ResultsModel::Idx)).toString(), QStringLiteral("12"));
        QCOMPARE(form->recordAt(2).idx, QStringLiteral("13"));
    }

    void fittedColumnsShareTheListWidth_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("wide") << QSize(1200, 600);
        QTest::newRow("narrow") << QSize(900, 500);
    }
    void fittedColumnsShareTheListWidth()
    {
        QFETCH(QSize, size);
        TForm2* form = shownResults();
        qz::test::loadRows(form, kReply);
        // showNormal() comes first so that the window takes the requested size.
        form->showNormal();
        form->resize(size);
        QTRY_COMPARE(form->size(), size);
        QTableView* list = form->listView();
        // Adds up the widths of every column before Idx, which are the shown ones.
        const auto shownWidth = [list] {
            int total = 0;
            for (int column = 0; column < ResultsModel::Idx; ++column)
                total += list->columnWidth(column);
            return total;
        };
        // After FitColumns() the shown columns fill the viewport exactly.
        QTRY_COMPARE(shownWidth(), list->viewport()->width());
        // Columns 0 and 5 split what the fixed columns leave, within 1 px when the remainder is
        // odd.
        QVERIFY(qAbs(list->columnWidth(0) - list->columnWidth(5)) <= 1);
    }

    void columnClicksSortInTheSharedDirection_data()
    {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<QList<int>>("rowNumbers");
        QTest::addColumn<bool>("nextAscending");
        QTest::newRow("排序 once: reply order reversed") << QList<int>{6} << QList<int>{3, 2, 1} << true;
        QTest::newRow("排序 twice: reply order again") << QList<int>{6, 6} << QList<int>{1, 2, 3} << false;
        QTest::newRow("sizes by value, descending") << QList<int>{1} << QList<int>{3, 1, 2} << true;
        QTest::newRow("sizes by value, ascending: 9 before 10") << QList<int>{1, 1} << QList<int>{2, 1, 3} << false;
        QTest::newRow("names ignoring case, descending") << QList<int>{0} << QList<int>{3, 1, 2} << true;
        QTest::newRow("names, then actors ascending (shared direction)")
            << QList<int>{0, 4} << QList<int>{2, 3, 1} << false;
        QTest::newRow("hash, then 排序 ascending") << QList<int>{2, 6} << QList<int>{1, 2, 3} << false;
    }
    void columnClicksSortInTheSharedDirection()
    {
        QFETCH(QList<int>, clicks);
        TForm2* form = shownResults();
        qz::test::loadRows(form, kReply);
        // Each test starts from a fresh window whose direction is descending.
        QVERIFY(!form->SortAscending());
        for (int column : clicks)
            qz::test::clickHeader(form, column);
        QTEST(qz::test::rowNumbers(form), "rowNumbers");
        QTEST(form->SortAscending(), "nextAscending");
    }

    void sortingKeepsTheSelectionOnItsRow()
    {
        TForm2* form = shownResults();
        qz::test::loadRows(form, kReply);
        qz::test::selectRow(form, 0);  // b.rmvb
        qz::test::clickHeader(form, 6);
        QCOMPARE(form->SelectedRow(), 2);
        QCOMPARE(form->selectedRecords().size(), 1);
        QCOMPARE(form->selectedRecords().first().filename, QStringLiteral("b.rmvb"));
    }

    // Hovering display row 1 sets the status text to a leading space plus that row's file name.
    // Moving onto the empty space below the three rows leaves the last text in place.
    void statusTextNamesTheRowUnderThePointer()
    {
        TForm2* form = shownResults();
        qz::test::loadRows(form, kReply);
        QTableView* list = form->listView();
        const QPoint overRow1 = list->visualRect(form->model()->index(1, 2)).center();
        sendMouse(list->viewport(), QEvent::MouseMove, overRow1, Qt::NoButton, Qt::NoButton);
        QCOMPARE(form->StatusText(), QStringLiteral(" A.rmvb"));
        // A point 3 px above the bottom of the viewport is below the three rows, as the next line
        // checks.
        const QPoint belowRows(overRow1.x(), list->viewport()->height() - 3);
        QVERIFY(!list->indexAt(belowRows).isValid());
        sendMouse(list->viewport(), QEvent::MouseMove, belowRows, Qt::NoButton, Qt::NoButton);
        QCOMPARE(form->StatusText(), QStringLiteral(" A.rmvb"));
    }

    // A double click on empty space neither clears nor moves the selection.
    void clickOnEmptySpaceKeepsTheSelection()
    {
        TForm2* form = shownResults();
        qz::test::loadRows(form, kReply);
        qz::test::selectRow(form, 1);
        QWidget* viewport = form->listView()->viewport();
        const QPoint belowRows(20, viewport->height() - 3);
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, belowRows);
        QCOMPARE(form->SelectedRow(), 1);
    }

    // The wall starts open at its design width. Reopening it by button or menu uses 340 px, and N5
    // sets 340 px even when the wall is already open. Dragging the handle to 0 closes the wall,
    // and dragging to 200 after closing reopens it at some width above 0.
    void photoWallTogglesByButtonMenuAndSplitter_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("width");  // -1: any width above 0
        QTest::newRow("as created") << QStringList{} << true << TForm2::kPhotoWallDesignWidth;
        QTest::newRow("button closes") << QStringList{"SpeedButton1"} << false << 0;
        QTest::newRow("button twice reopens at 340") << QStringList{"SpeedButton1", "SpeedButton1"} << true << 340;
        QTest::newRow("menu closes") << QStringList{"N6"} << false << 0;
        QTest::newRow("menu closes and opens") << QStringList{"N6", "N5"} << true << 340;
        QTest::newRow("menu open while open") << QStringList{"N5"} << true << 340;
        QTest::newRow("splitter dragged to the edge") << QStringList{"drag:0"} << false << 0;
        QTest::newRow("splitter drag reopens a closed wall") << QStringList{"N6", "drag:200"} << true << -1;
    }
    void photoWallTogglesByButtonMenuAndSplitter()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, open);
        QFETCH(int, width);
        TForm2* form = shownResults();
        auto* splitter = form->findChild<QSplitter*>(QStringLiteral("Splitter1"));
        // A "drag:N" step drags the splitter to N. A name that matches an action triggers it, and
        // any other name is clicked as a tool button.
        for (const QString& step : steps) {
            if (step.startsWith(QStringLiteral("drag:")))
                dragSplitterTo(splitter, step.mid(5).toInt());
            else if (QAction* item = qz::test::action(form, step))
                item->trigger();
            else
                QTest::mouseClick(qz::test::toolButton(form, step), Qt::LeftButton);
        }
        QCOMPARE(form->PhotoWallOpen(), open);
        if (width >= 0)
            QCOMPARE(form->PhotoWallWidth(), width);
        // The wall is the splitter's first pane, so its size is above 0 exactly when the wall is
        // open.
        QCOMPARE(splitter->sizes().first() > 0, open);
        // The button caption switches between two texts with the wall's state, and N5 and N6 are
        // checked as an exclusive pair.
        QCOMPARE(qz::test::toolButton(form, "SpeedButton1")->text(),
                 open ? QStringLiteral("关闭照片墙") : QStringLiteral("开启照片墙"));
        QCOMPARE(qz::test::action(form, "N5")->isChecked(), open);
        QCOMPARE(qz::test::action(form, "N6")->isChecked(), !open);
    }

    void photoWallStateIsRememberedAcrossRuns_data()
    {
        QTest::addColumn<bool>("closeWall");
        QTest::addColumn<QString>("stored");
        QTest::newRow("closed wall") << true << QStringLiteral("开启照片墙");
        QTest::newRow("open wall") << false << QStringLiteral("关闭照片墙");
    }
    void photoWallStateIsRememberedAcrossRuns()
    {
        QFETCH(bool, closeWall);
        QFETCH(QString, stored);
        TForm2* form = shownResults();
        if (closeWall)
            form->SpeedButton1Click();
        // Closing hides the window and stores the button's current caption as main/speed1.
        form->close();
        QVERIFY(!form->isVisible());
        QCOMPARE(qz::IniFile(searchIni(*app_)).readString(u"main", u"speed1", QString()), stored);

        // A second TForm2 reads main/speed1 back into its open state, its button caption and N6.
        TForm2 next;  // the next run's window
        QCOMPARE(next.PhotoWallOpen(), !closeWall);
        QCOMPARE(qz::test::toolButton(&next, "SpeedButton1")->text(), stored);
        QCOMPARE(qz::test::action(&next, "N6")->isChecked(), closeWall);
    }

    void toolbarShowsTheOtherWindows_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("form");
        QTest::newRow("浏览盘包") << "SpeedButton5" << 12;
        QTest::newRow("云端影视") << "SpeedButton8" << 15;
        QTest::newRow("定时关机") << "SpeedButton9" << 16;
        QTest::newRow("搜索设置") << "SpeedButton7" << 14;
        QTest::newRow("聊天板") << "SpeedButton10" << 6;
        QTest::newRow("观看历史") << "SpeedButton11" << 18;
        QTest::newRow("电视直播") << "SpeedButton6" << 13;
    }
    void toolbarShowsTheOtherWindows()
    {
        QFETCH(QString, button);
        QFETCH(int, form);
        TForm2* results = shownResults();
        // formNumbered() returns the application's form with that number, which starts hidden.
        QWidget* target = qz::test::formNumbered(form);
        QVERIFY(!target->isVisible());
        QTest::mouseClick(qz::test::toolButton(results, button), Qt::LeftButton);
        QVERIFY(target->isVisible());
        // Only the TV form's title is checked.
        if (form == 13)
            QCOMPARE(target->windowTitle(), QStringLiteral("翠鸮快映电视直播-付费频道免费看！"));
    }

    void toolbarButtonsHaveTheirCaptionsAndHints()
    {
        TForm2* form = shownResults();
        const QList<QStringList> expected{
            {"SpeedButton1", "关闭照片墙", "关闭或开启照片墙功能"},
            {"SpeedButton5", "浏览盘包", "浏览我收藏的光盘"},
            {"SpeedButton2", "加入盘包", "将选中的文件加入我的盘包"},
            {"SpeedButton3", "举报资源", "我要举报资源"},
            {"SpeedButton4", "观看影片", "调用播放器观看选中文件"},
            {"SpeedButton8", "云端影视", "看看其他人正在看什么影片"},
            {"SpeedButton6", "电视直播", "翠鸮快映电视直播"},
            {"SpeedButton9", "定时关机", "定时关机"},
            {"SpeedButton7", "搜索设置", "搜索结果过滤设置"},
            {"SpeedButton10", "聊天板", "翠鸮快映聊天板"},
        };
        // Each button's x must be greater than the one before, so the list gives the left-to-right
        // order. SpeedButton11 must come after all of them.
        int lastX = -1;
        for (const QStringList& b : expected) {
            QToolButton* button = qz::test::toolButton(form, b[0]);
            QVERIFY2(button, qPrintable(b[0]));
            QCOMPARE(button->text(), b[1]);
            QCOMPARE(button->toolTip(), b[2]);
            QCOMPARE(button->size(), QSize(76, 56));
            QVERIFY(!button->icon().isNull());
            QVERIFY2(button->x() > lastX, qPrintable(b[0]));  // left to right in this order
            lastX = button->x();
        }
        QVERIFY(qz::test::toolButton(form, "SpeedButton11")->x() > lastX);
    }

    void commandsThatNeedARowSaySoWithoutOne_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("message");
        QTest::newRow("menu 调用播放器观看") << "N2"
                                             << "您未选取任何视频资源";
        QTest::newRow("toolbar 观看影片") << "SpeedButton4"
                                          << "您未选取任何视频资源";
        QTest::newRow("menu 举报资源") << "N1"
                                       << "您未选取任何资源。";
        QTest::newRow("toolbar 举报资源") << "SpeedButton3"
                                          << "您未选取任何资源。";
    }
    // Rows are loaded but none is selected, so each command must show exactly one box and must not
    // open the report form TForm9.
    void commandsThatNeedARowSaySoWithoutOne()
    {
        QFETCH(QString, control);
        TForm2* form = shownResults();
        qz::test::loadRows(form, kReply);
        // Controls are dispatched the same way as in the photo-wall steps.
        if (QAction* item = qz::test::action(form, control))
            item->trigger();
        else
            QTest::mouseClick(qz::test::toolButton(form, control), Qt::LeftButton);
        QCOMPARE(app_->dialogs.boxes.size(), 1);
        QTEST(app_->dialogs.boxes.first().text, "message");
        QVERIFY(!qz::test::form<qz::TForm9>()->isVisible());
    }

    // Only the top-level actions of PopupMenu1 are listed, with separators as "-". N5 and N6 are
    // found through findChild, and N5 starts checked because the wall starts open.
    void contextMenuHoldsItsItemsInOrder()
    {
        TForm2* form = shownResults();
        auto* menu = form->findChild<QMenu*>(QStringLiteral("PopupMenu1"));
        QStringList items;
        for (QAction* item : menu->actions())
            items << (item->isSeparator() ? QStringLiteral("-") : item->objectName() + '=' + item->text());
        QCOMPARE(items,
                 (QStringList{"N2=调用播放器观看", "-", "N4=照片墙开关", "-", "N8=加入我的盘包", "-", "N1=举报资源"}));
        QVERIFY(qz::test::action(form, "N5")->isChecked());
        QCOMPARE(qz::test::action(form, "N5")->text(), QStringLiteral("开启照片墙"));
        QCOMPARE(qz::test::action(form, "N6")->text(), QStringLiteral("关闭照片墙"));
    }

    // Both rows are selected, yet Memo1 holds a line for x.rmvb only. The memo ends that line with
    // "\n", while ReportTextToSend() ends it with "\r\n".
    void reportOpensWithTheSelectedRowsText()
    {
        TForm2* form = shownResults();
        qz::test::loadRows(form, {"7|QVOD|123|ABC|甲|片|x.rmvb", "8|YOUKU|92:03|XM1|乙|片二|y", "2"});
        qz::test::selectRow(form, 0);
        form->listView()->selectionModel()->select(form->model()->index(1, 0),
                                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
        qz::test::action(form, "N1")->trigger();
        qz::TForm9* report = qz::test::form<qz::TForm9>();
        QVERIFY(report->isVisible());
        QCOMPARE(report->findChild<QPlainTextEdit*>("Memo1")->toPlainText(),
                 QStringLiteral("快播高清|x.rmvb|ABC无法观看，请核实。谢谢！\n"));
        QCOMPARE(report->findChild<QLabel*>("Label1")->text(), QStringLiteral("举报内容(cuixiao01):"));
        QCOMPARE(report->ReportTextToSend(), QStringLiteral("快播高清|x.rmvb|ABC无法观看，请核实。谢谢！\r\n"));
        QVERIFY(app_->dialogs.boxes.isEmpty());
    }

    // With no service, Button1 closes the report without any message box.
    void reportWithoutServiceClosesSilently()
    {
        TForm2* form = shownResults();
        qz::test::loadRows(form, kReply);
        qz::test::selectRow(form, 0);
        form->N1Click();
        qz::TForm9* report = qz::test::form<qz::TForm9>();
        QVERIFY(report->isVisible());
        QTest::mouseClick(report->findChild<QPushButton*>("Button1"), Qt::LeftButton);
        QVERIFY(!report->isVisible());
        QVERIFY(app_->dialogs.boxes.isEmpty());
    }

    // Stored 5 selects the last of the three options and is written back as 2. A negative value
    // selects none and is written as -1. Text that is not a number counts as 0.
    void searchSettingsReadAndWriteTheStoredOption_data()
    {
        QTest::addColumn<QByteArray>("file");  // empty: no file
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("written");
        QTest::newRow("no file: all kinds") << QByteArray() << 0 << "0";
        QTest::newRow("option 1") << QByteArray("[main]\r\nchkindex=1\r\n") << 1 << "1";
        QTest::newRow("5 selects the last option, written back as 2")
            << QByteArray("[main]\r\nchkindex=5\r\n") << 2 << "2";
        QTest::newRow("below 0 selects none, written as -1") << QByteArray("[main]\r\nchkindex=-3\r\n") << -1 << "-1";
        QTest::newRow("not a number: all kinds") << QByteArray("[main]\r\nchkindex=x\r\n") << 0 << "0";
    }
    void searchSettingsReadAndWriteTheStoredOption()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, selected);
        // Raw bytes are written only for rows that have them, so "no file" really starts without
        // set/search.ini.
        if (!file.isEmpty()) {
            QFile out(searchIni(*app_));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        // Signing in creates TForm14, which reads set/search.ini at that point, so the file must
        // already be in place.
        app_->createSignedIn();
        qz::TForm14* settings = qz::test::form<qz::TForm14>();
        QCOMPARE(settings->ItemIndex(), selected);
        QCOMPARE(settings->OptionIndexSource()->load(), selected);
        // Only the radio button at `selected` is checked, so with -1 none of the three is.
        for (int k = 0; k < 3; ++k)
            QCOMPARE(settings->findChild<QRadioButton*>(QStringLiteral("RadioButton%1").arg(k))->isChecked(),
                     k == selected);
        settings->show();
        // btn1 hides the window and writes main/chkindex.
        QTest::mouseClick(settings->findChild<QPushButton*>("btn1"), Qt::LeftButton);
        QVERIFY(!settings->isVisible());
        QTEST(qz::IniFile(searchIni(*app_)).readString(u"main", u"chkindex", QString()), "written");
    }

    // Button1 opens the application's TForm19 with Panel1 hidden, so the not-found notice is not
    // shown.
    void searchSettingsOpenThePlayerPathWithoutItsNotice()
    {
        app_->createSignedIn();
        qz::TForm14* settings = qz::test::form<qz::TForm14>();
        settings->show();
        QTest::mouseClick(settings->findChild<QPushButton*>("Button1"), Qt::LeftButton);
        qz::TForm19* playerPath = qz::test::form<qz::TForm19>();
        QVERIFY(playerPath->isVisible());
        QVERIFY(playerPath->findChild<QWidget*>("Panel1")->isHidden());
    }

    // Clicking a radio button updates OptionIndexSource at once, but the file is written only when
    // the window closes. The read default of 0 makes a missing key fail against the expected 2.
    void searchSettingsCountAtOnceAndOnClosing()
    {
        app_->createSignedIn();
        qz::TForm14* settings = qz::test::form<qz::TForm14>();
        settings->show();
        qz::test::clickRadio(settings->findChild<QRadioButton*>("RadioButton2"));
        QCOMPARE(settings->OptionIndexSource()->load(), 2);
        QVERIFY(!QFile::exists(searchIni(*app_)));  // written when the window closes
        settings->close();
        QCOMPARE(qz::IniFile(searchIni(*app_)).readInteger(u"main", u"chkindex", 0), 2);
    }
};

QTEST_MAIN(TestResultsWindow)
#include "TestResultsWindow.moc"
