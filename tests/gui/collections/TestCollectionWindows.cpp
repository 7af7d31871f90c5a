// The disc bag window and the watch-history window in the program's window stack: the bag file
// read when the main window shows, the count, removal with its questions, the history tree with
// its day nodes and buttons, the save question, and what both files hold after a restart.
#include "PlaybackFixture.h"

#include "ShownLine.h"
#include "TestFiles.h"
#include "TextFile.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <QListWidget>
#include <QStatusBar>
#include <QTreeWidget>

using qz::BagEntry;
using qz::PlayOrigin;
using qz::TForm12;
using qz::TForm18;
using qz::test::PlaybackFixture;

namespace {

// Both paths are relative to the fixture's program folder. They sit in the set folder, which
// mountSetFolder can move onto a small filesystem of its own and noTemporaryFileBeside inspects.
const QString kBagFile = QStringLiteral("set/Favorites.txt");
const QString kHistoryFile = QStringLiteral("set/v_record.ini");

// Fixture files are written in the Ansi encoding, and saved files are compared byte for byte
// against text encoded the same way. Expected contents therefore go through this helper rather
// than toUtf8.
QByteArray ansi(const QString& text)
{
    return qz::TextFile::encode(text, qz::TextEncoding::Ansi);
}

// Collects the texts the list shows. For an over-long line this is the elided form, not the stored
// line, which longLinesAreShownElided relies on.
QStringList rowsOf(const QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

// The tree as outline lines: one TAB per level, then the text.
void outline(const QTreeWidgetItem* item, int level, QStringList& lines)
{
    // The outline walks the tree depth-first, parent before children. Its lines therefore come out
    // in file order: a child of a top-level day node gets one TAB, as in "\t1观看:a". Joining them
    // with CRLF gives the layout the history file uses.
    lines << QString(level, u'\t') + item->text(0);
    for (int i = 0; i < item->childCount(); ++i)
        outline(item->child(i), level + 1, lines);
}

// Only column 0 of each node is read. The order is top-level nodes as they stand in the tree, each
// followed by its whole subtree.
QStringList outlineOf(const QTreeWidget* tree)
{
    QStringList lines;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        outline(tree->topLevelItem(i), 0, lines);
    return lines;
}

// This is the day node text for entries played today. It comes from WatchHistory::dayText so that
// the expectations follow the program's format instead of spelling it out.
const QString kToday = qz::WatchHistory::dayText(QDate::currentDate());

// Each line holds six '|'-separated fields, in the order BagEntry takes its arguments in
// bagSurvivesARestart. The second line has an empty fifth field, which shows as "||". The lines
// serve both as file content and as the rows the list is expected to show.
const QStringList kThreeEntries{QStringLiteral("a.rmvb|1|AA|快播高清|甲|标题一"),
                                QStringLiteral("b.mkv|2|BB|百度影音||标题二"),
                                QStringLiteral("片|90:00|XNjA1|优酷视频|乙 丙|标题三")};

}  // namespace

// Every test function, and every data row, gets a fresh PlaybackFixture. Each test builds the
// windows, drives them through click handlers, menu handlers and mouse events, and then checks
// both the widgets and the file bytes. Dialog answers come from the fixture's queue, so each
// answer is queued before the action that asks.
class TestCollectionWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<PlaybackFixture> fx_;

    // The program's start as far as the collections go: every window made, the main one shown.
    void startProgram()
    {
        // createSignedIn makes every window, but the bag list stays empty until the main window
        // shows (bagIsReadWhenTheMainWindowShows checks this). The show is what loads the bag.
        fx_->app.createSignedIn();
        fx_->app.main()->show();
    }

    // A new run on the same folder: every window and the collections made again from the files.
    void restartProgram()
    {
        // Both steps are needed for a restart. The windows are destroyed and the collections drop
        // what they hold, so that startProgram rebuilds everything from the files. A restart test
        // then proves the files carry the data, not memory left over from the first run.
        qz::destroyWindows();
        qz::personalCollections().restartForTesting();
        startProgram();
    }

    // The window is looked up on every call, never cached. After restartProgram these accessors
    // therefore reach the windows of the new run.
    TForm12* bag() const { return qz::test::form<qz::TForm12>(); }
    // The string is the widget's object name.
    QListWidget* bagList() const { return bag()->findChild<QListWidget*>(QStringLiteral("ListBox1")); }
    TForm18* history() const { return qz::test::form<qz::TForm18>(); }
    // "TreeView1" is the tree's object name. history() finds the window first, and the tree is
    // looked up inside it.
    QTreeWidget* tree() const { return history()->findChild<QTreeWidget*>(QStringLiteral("TreeView1")); }

    // The program's set folder on a small filesystem of its own.
    std::unique_ptr<qz::test::SmallFilesystem> mountSetFolder()
    {
        // The folder must exist before the filesystem is placed on it. If mkpath fails, nullptr
        // comes back and the callers' QVERIFY fails. A returned object can still be unmounted,
        // which the callers check before skipping with why().
        const QString set = fx_->app.path(QStringLiteral("set"));
        if (!QDir().mkpath(set))
            return nullptr;
        return std::make_unique<qz::test::SmallFilesystem>(set);
    }

    // Whether the set folder holds the file and no temporary copy of it.
    bool noTemporaryFileBeside(const QString& name) const
    {
        // The pattern is name followed by '*', with hidden files included. Any file whose name
        // begins with the given name shows up. For "Favorites.txt" the list must be exactly
        // {"Favorites.txt"}, so one extra file beside it makes this false.
        return QDir(fx_->app.path(QStringLiteral("set"))).entryList({name + u'*'}, QDir::Files | QDir::Hidden)
               == QStringList{name};
    }

    void writeBag(const QStringList& lines)
    {
        // An empty list writes zero bytes, with no lone CRLF. Otherwise every line, the last
        // included, ends with CRLF: {"x"} gives "x\r\n", the form the program writes back.
        fx_->makeFile(kBagFile,
                      ansi(lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }

private slots:
    // Each test function and data row starts from a new fixture and ends by dropping it, so no
    // window, file or queued answer carries over.
    void init() { fx_ = std::make_unique<PlaybackFixture>(); }
    void cleanup() { fx_.reset(); }

    // --- disc bag ---

    void bagIsReadWhenTheMainWindowShows()
    {
        // UTF-8 with its mark, as an editor might leave it.
        fx_->makeFile(kBagFile,
                      QByteArray("\xEF\xBB\xBF") + (kThreeEntries.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
        // The file was given a UTF-8 mark although the program writes Ansi, so reading must
        // recognise it. After createSignedIn the windows exist but the list is still empty.
        fx_->app.createSignedIn();
        QCOMPARE(bagList()->count(), 0);
        fx_->app.main()->show();
        // The rows equal the lines without the mark and without the CRLF endings.
        QCOMPARE(rowsOf(bagList()), kThreeEntries);
        bag()->show();
        QCOMPARE(bag()->windowTitle(), QStringLiteral("我的盘包"));
        // The count in the status text follows the number of entries, three here.
        QCOMPARE(bag()->statusText(), QStringLiteral("盘包存放光盘数量：3"));
        // The label inside the status bar shows the same text that statusText() returns.
        QCOMPARE(bag()->findChild<QStatusBar*>(QStringLiteral("StatusBar1"))->findChild<QLabel*>()->text(),
                 bag()->statusText());
    }

    void menuItemsInOrder()
    {
        startProgram();
        QStringList items;
        // Each action appears as objectName=text. A separator has an empty object name and is
        // written "-", which gives the "=-" entry.
        for (QAction* a : bag()->PopupMenu1()->actions())
            items << a->objectName() + '=' + (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, QStringList({"N3=调用播放器观看", "=-", "N1=扔掉选中光盘", "N2=扔掉全部光盘"}));
    }

    void throwingSelectedEntriesAway_data()
    {
        // The columns are: the row made current (-1 for none), the rows selected, the answer
        // queued for the question, whether a question is expected, and the rows that should
        // remain. The rows show that removal follows the selection, not the focus.
        QTest::addColumn<int>("current");  // -1: nothing focused
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QStringList>("left");

        QTest::newRow("nothing focused asks nothing") << -1 << QList<int>{} << true << false << kThreeEntries;
        QTest::newRow("two selected, yes") << 2 << QList<int>{0, 2} << true << true << QStringList{kThreeEntries[1]};
        QTest::newRow("two selected, no") << 2 << QList<int>{0, 2} << false << true << kThreeEntries;
        QTest::newRow("focused but not selected removes nothing") << 1 << QList<int>{} << true << true << kThreeEntries;
    }

    void throwingSelectedEntriesAway()
    {
        QFETCH(int, current);
        QFETCH(QList<int>, selected);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(QStringList, left);
        writeBag(kThreeEntries);
        startProgram();
        bag()->show();
        QListWidget* list = bagList();
        // NoUpdate moves the current row without selecting it, and clearSelection then drops
        // whatever was selected. After that, only the rows listed in the data are selected.
        list->setCurrentRow(current, QItemSelectionModel::NoUpdate);
        list->clearSelection();
        for (int row : selected)
            list->item(row)->setSelected(true);
        // The answer is queued before the click, because the question is answered from the queue
        // at the moment it is asked.
        fx_->app.dialogs.answers << answer;

        bag()->N1Click();

        QCOMPARE(fx_->app.dialogs.boxes.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(fx_->app.dialogs.boxes[0].text, QStringLiteral("您想要扔掉选中的光盘吗？"));
            QCOMPARE(fx_->app.dialogs.boxes[0].caption, QStringLiteral("系统信息"));
        }
        QCOMPARE(rowsOf(list), left);
        // The file is compared as text: the remaining lines, each ending in CRLF, in the same
        // order as the list.
        QCOMPARE(qz::TextFile::decode(fx_->readFile(kBagFile), nullptr),
                 left.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        // The count follows the rows left. With one left the text ends in "：1".
        QCOMPARE(bag()->statusText(), QStringLiteral("盘包存放光盘数量：%1").arg(left.size()));
    }

    void throwingEverythingAway_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QByteArray>("file");

        // In the empty-bag row nothing is asked and the file stays at zero bytes. In "yes" the
        // file ends up with zero bytes. In "no" it keeps all three lines.
        QTest::newRow("empty bag asks nothing") << QStringList{} << true << false << QByteArray();
        QTest::newRow("yes empties the file") << kThreeEntries << true << true << QByteArray();
        QTest::newRow("no keeps it") << kThreeEntries << false << true
                                     << ansi(kThreeEntries.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }

    void throwingEverythingAway()
    {
        QFETCH(QStringList, entries);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(QByteArray, file);
        writeBag(entries);
        startProgram();
        fx_->app.dialogs.answers << answer;
        bag()->N2Click();
        QCOMPARE(fx_->app.dialogs.boxes.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(fx_->app.dialogs.boxes[0].text, QStringLiteral("您想要扔掉所有光盘吗？"));
        QCOMPARE(fx_->readFile(kBagFile), file);
        // For the empty-bag row the answer is true and there are no entries, so 0 is expected
        // either way.
        QCOMPARE(bagList()->count(), answer ? 0 : entries.size());
    }

    void bagChangesTheDiskRefusesAreReported_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("item");

        // On a full disk an empty file still fits, so throwing everything away works there.
        QTest::newRow("full disk, throwing selected away") << false << "N1";
        QTest::newRow("read-only disk, throwing selected away") << true << "N1";
        QTest::newRow("read-only disk, throwing everything away") << true << "N2";
    }

    void bagChangesTheDiskRefusesAreReported()
    {
        QFETCH(bool, readOnly);
        QFETCH(QString, item);
        // The disk is set up before writeBag, so the bag file is created on the small filesystem.
        const auto disk = mountSetFolder();
        QVERIFY(disk);
        if (!disk->isMounted())
            QSKIP(qPrintable(disk->why()));
        writeBag(kThreeEntries);
        const QByteArray before = fx_->readFile(kBagFile);
        startProgram();
        bag()->show();
        // The disk is filled or made read-only only after the program has read the bag. Only the
        // save made by the handler can fail.
        QVERIFY(readOnly ? disk->makeReadOnly() : disk->fill());
        // setCurrentRow with the default flags also selects row 1, so the handler has a selected
        // entry to remove.
        bagList()->setCurrentRow(1);
        fx_->app.dialogs.answers << true;

        if (item == u"N1")
            bag()->N1Click();
        else
            bag()->N2Click();

        // The two boxes are the confirmation followed by the not-saved message. The list still
        // shows all three rows, the file bytes are unchanged and no temporary file is left.
        QCOMPARE(fx_->app.dialogs.boxes.size(), 2);
        QCOMPARE(fx_->app.dialogs.boxes[1].text, qz::DiscBag::kNotSaved.toString());
        QCOMPARE(rowsOf(bagList()), kThreeEntries);
        QCOMPARE(fx_->readFile(kBagFile), before);
        QVERIFY(noTemporaryFileBeside(QStringLiteral("Favorites.txt")));
    }

    void longLinesAreShownElided()
    {
        // The line is the prefix plus 5,000,000 'x' characters. It goes into both the bag and the
        // history file.
        const QString longLine = QStringLiteral("长.rmvb|1|AA|快播高清||") + QString(5'000'000, u'x');
        writeBag({longLine, kThreeEntries[0]});
        // The history file gets one day node whose single child is the long line, indented with
        // one TAB.
        fx_->makeFile(kHistoryFile, ansi(QStringLiteral("2012年05月08日观看记录\r\n\t") + longLine + "\r\n"));
        startProgram();
        bag()->show();
        history()->show();

        // The shown form is the first kMaxShownChars characters plus '…', so it is one character
        // longer than kMaxShownChars.
        const QString shown = longLine.first(qz::kMaxShownChars) + u'…';
        QCOMPARE(rowsOf(bagList()), (QStringList{shown, kThreeEntries[0]}));
        // Only the display is shortened: the bag collection and the history entries keep the whole
        // line.
        QCOMPARE(qz::personalCollections().bag().lines().value(0), longLine);
        QCOMPARE(outlineOf(tree()), (QStringList{QStringLiteral("2012年05月08日观看记录"), u'\t' + shown}));
        QCOMPARE(qz::test::PlaybackFixture::historyEntries(), QStringList{longLine});
    }

    // Below the last row: a click there keeps the focus and the selection, a double-click plays
    // the current entry; with nothing current it plays nothing.
    void doubleClickOnEmptySpacePlaysTheCurrentEntry_data()
    {
        QTest::addColumn<int>("current");  // -1: nothing current
        QTest::addColumn<QString>("started");
        QTest::newRow("current entry") << 0 << QStringLiteral("qvod://1|AA|a.rmvb|");
        QTest::newRow("nothing current") << -1 << QString();
    }

    void doubleClickOnEmptySpacePlaysTheCurrentEntry()
    {
        QFETCH(int, current);
        QFETCH(QString, started);
        // The player path points at a created file, so starts() has a launch to record.
        fx_->app.platform.SetQvodPlayerPath(fx_->makeFile(QStringLiteral("qvod/QvodPlayer.exe")));
        writeBag(kThreeEntries);
        startProgram();
        bag()->show();
        // The test waits until the window is exposed so that the viewport has its real height
        // before points in it are computed.
        QVERIFY(QTest::qWaitForWindowExposed(bag()));
        QListWidget* list = bagList();
        list->setCurrentRow(current);
        // This point is 3 pixels above the viewport's bottom edge. The three rows end above it,
        // which indexAt confirms.
        const QPoint belowRows(20, list->viewport()->height() - 3);
        QVERIFY(!list->indexAt(belowRows).isValid());

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, belowRows);
        QCOMPARE(list->currentRow(), current);
        // setCurrentRow with default flags selects the row, so one selected row remains after the
        // click. With -1 there is none.
        QCOMPARE(list->selectionModel()->selectedRows().size(), current < 0 ? 0 : 1);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, belowRows);

        const auto starts = fx_->starts();
        QCOMPARE(starts.size(), started.isEmpty() ? 0 : 1);
        if (!started.isEmpty())
            QCOMPARE(starts[0].arguments.value(1), started);
    }

    void playingAnUnreadableEntryDoesNothing()
    {
        // This line has only three fields, and playing it shows no window and starts nothing.
        writeBag({QStringLiteral("only|three|fields")});
        startProgram();
        bagList()->setCurrentRow(0);
        bag()->N3Click();
        QVERIFY(!qz::test::form<qz::TForm13>()->isVisible());
        QVERIFY(fx_->starts().isEmpty());
    }

    void bagSurvivesARestart()
    {
        writeBag({kThreeEntries[0]});
        startProgram();
        bag()->show();
        // Additions from the results window while the bag is open show at once.
        const auto report = qz::personalCollections().addToBag(
            {BagEntry{QStringLiteral("新片.rmvb"), QStringLiteral("7"), QStringLiteral("CC"),
                      QStringLiteral("快播高清"), QString(), QStringLiteral("新片")},
             BagEntry{QStringLiteral("A.RMVB"), QStringLiteral("1"), QStringLiteral("aa"), QStringLiteral("快播高清"),
                      QStringLiteral("甲"), QStringLiteral("标题一")}});
        // The second entry differs from the first bag line only in the letter case of its first
        // and third fields. It is not added, so duplicates are matched regardless of case.
        QCOMPARE(report.added, 1);
        // The new entry goes after the existing one, and its empty fifth field shows as "||".
        const QStringList expected{kThreeEntries[0], QStringLiteral("新片.rmvb|7|CC|快播高清||新片")};
        QCOMPARE(rowsOf(bagList()), expected);
        QCOMPARE(bag()->statusText(), QStringLiteral("盘包存放光盘数量：2"));

        restartProgram();
        QCOMPARE(rowsOf(bagList()), expected);
        // After the restart the file holds both lines in Ansi, each ending in CRLF.
        QCOMPARE(fx_->readFile(kBagFile), ansi(expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }

    // --- watch history ---

    void historyTreeFollowsNewEntries_data()
    {
        QTest::addColumn<bool>("shownBefore");
        // This row decides whether the history window is already open while entries are added, or
        // only opened after them.
        QTest::newRow("window open") << true;
        QTest::newRow("window opened afterwards") << false;
    }

    void historyTreeFollowsNewEntries()
    {
        QFETCH(bool, shownBefore);
        // The file starts with one older day node holding one entry.
        fx_->makeFile(
            kHistoryFile,
            ansi(QStringLiteral("2012年05月07日观看记录\r\n\t10:00:00观看:旧 ||---------->qvod[$$]s=1&h=2&f=a\r\n")));
        startProgram();
        if (shownBefore)
            history()->show();
        qz::PlayResource({QStringLiteral("优酷视频"), QStringLiteral("片 名"), QStringLiteral("90:00"),
                          QStringLiteral("XNjA1"), QStringLiteral("甲 乙")},
                         PlayOrigin::Results);
        qz::PlayResource({QStringLiteral("百度影音"), QStringLiteral("b.mkv"), QStringLiteral("9"),
                          QStringLiteral("FF"), QString()},
                         PlayOrigin::Results);
        // This third play repeats the first one. The outline below has five lines: today's node
        // with two entries, then the older day and its entry. The repeat therefore adds no third
        // line, and today's node goes above the older day.
        qz::PlayResource({QStringLiteral("优酷视频"), QStringLiteral("片 名"), QStringLiteral("90:00"),
                          QStringLiteral("XNjA1"), QStringLiteral("甲 乙")},
                         PlayOrigin::Results);
        history()->show();
        QCOMPARE(history()->windowTitle(), QStringLiteral("观看历史"));
        QVERIFY(history()->isMaximized());

        const QStringList lines = outlineOf(tree());
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], kToday);
        // Only the end is compared, because each entry begins with the time it was played. The
        // link's parameters come from the played resource: vid from the fourth argument and f from
        // the name in encoded form.
        QVERIFY2(lines[1].startsWith('\t')
                     && lines[1].endsWith(
                         QStringLiteral("观看:片 名 ||主演:甲 乙---------->youku[$$]vid=XNjA1&f=%C6%AC+%C3%FB")),
                 qPrintable(lines[1]));
        // Here s and h come from the third and fourth arguments, and f from the plain name.
        QVERIFY2(lines[2].endsWith(QStringLiteral("观看:b.mkv ||---------->bdhd[$$]s=9&h=FF&f=b.mkv")),
                 qPrintable(lines[2]));
        QCOMPARE(lines.mid(3), QStringList({QStringLiteral("2012年05月07日观看记录"),
                                            QStringLiteral("\t10:00:00观看:旧 ||---------->qvod[$$]s=1&h=2&f=a")}));
        // The tree's indentation is 19 pixels.
        QCOMPARE(tree()->indentation(), 19);
    }

    void expandAndCollapseEverything()
    {
        fx_->makeFile(
            kHistoryFile,
            ansi(QStringLiteral("2012年05月08日观看记录\r\n\t1观看:a\r\n2012年05月07日观看记录\r\n\t2观看:b\r\n")));
        startProgram();
        history()->show();
        // Button3Click expands every day node, and Button4Click collapses every one.
        history()->Button3Click();
        QVERIFY(tree()->topLevelItem(0)->isExpanded() && tree()->topLevelItem(1)->isExpanded());
        history()->Button4Click();
        QVERIFY(!tree()->topLevelItem(0)->isExpanded() && !tree()->topLevelItem(1)->isExpanded());
    }

    void deletionsAndTheSaveQuestion_data()
    {
        // The columns are: the button's object name, the index of the day node made current (-1
        // for none), the answer to the save question, whether the question is expected, and the
        // file contents after the close and after exit.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("currentDay");  // -1: nothing current
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("fileAfterClose");
        QTest::addColumn<QString>("fileAfterExit");

        const QString day8 = QStringLiteral("2012年05月08日观看记录\r\n\t1观看:a\r\n\t2观看:b\r\n");
        const QString day7 = QStringLiteral("2012年05月07日观看记录\r\n\t3观看:c\r\n");
        QTest::newRow("day node with its entries, saved") << "Button1" << 0 << true << true << day7 << day7;
        QTest::newRow("day node, not saved, written at exit") << "Button1" << 0 << false << true << day8 + day7 << day7;
        QTest::newRow("nothing current") << "Button1" << -1 << true << false << day8 + day7 << day8 + day7;
        QTest::newRow("clear all, saved") << "Button2" << -1 << true << true << QString() << QString();
        QTest::newRow("clear all, not saved") << "Button2" << -1 << false << true << day8 + day7 << QString();
    }

    void deletionsAndTheSaveQuestion()
    {
        QFETCH(QString, button);
        QFETCH(int, currentDay);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(QString, fileAfterClose);
        QFETCH(QString, fileAfterExit);
        fx_->makeFile(kHistoryFile, ansi(QStringLiteral("2012年05月08日观看记录\r\n\t1观看:a\r\n\t2观看:b\r\n"
                                                        "2012年05月07日观看记录\r\n\t3观看:c\r\n")));
        startProgram();
        history()->show();
        // setCurrentItem with default flags also selects the day node. With nullptr nothing is
        // current, so Button1 deletes nothing and closing asks nothing.
        tree()->setCurrentItem(currentDay >= 0 ? tree()->topLevelItem(currentDay) : nullptr);
        QTest::mouseClick(history()->findChild<QPushButton*>(button), Qt::LeftButton);
        // The answer is queued after the click but before the close, because the question comes at
        // the close and not at the deletion.
        fx_->app.dialogs.answers << answer;

        QVERIFY(history()->close());
        QCOMPARE(fx_->app.dialogs.boxes.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(fx_->app.dialogs.boxes[0].text, QStringLiteral("您想要保存更改吗？"));
            QCOMPARE(fx_->app.dialogs.boxes[0].caption, QStringLiteral("系统信息"));
        }
        QCOMPARE(fx_->readFile(kHistoryFile), ansi(fileAfterClose));
        // Closing again asks nothing: the flag went with the first close.
        history()->show();
        // A second close adds no box, so the count stays where the first close left it.
        QVERIFY(history()->close());
        QCOMPARE(fx_->app.dialogs.boxes.size(), asked ? 1 : 0);

        // "退出程序" writes the tree as it is in memory.
        fx_->app.dialogs.answers << true;
        // Exiting with "yes" writes the tree as it is in memory. In the rows answered "no", the
        // deletion therefore reaches the file only here.
        fx_->app.main()->N2Click();
        QCOMPARE(fx_->readFile(kHistoryFile), ansi(fileAfterExit));
    }

    void historySaveTheDiskRefusesIsReported_data()
    {
        QTest::addColumn<bool>("readOnly");
        // With atExit false the save fails on the window's own question, answered yes. With atExit
        // true that question is answered no and the save comes from exiting.
        QTest::addColumn<bool>("atExit");  // false: on the window's save question

        QTest::newRow("full disk, save question") << false << false;
        QTest::newRow("full disk, exit") << false << true;
        QTest::newRow("read-only disk, save question") << true << false;
        QTest::newRow("read-only disk, exit") << true << true;
    }

    void historySaveTheDiskRefusesIsReported()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, atExit);
        const auto disk = mountSetFolder();
        QVERIFY(disk);
        if (!disk->isMounted())
            QSKIP(qPrintable(disk->why()));
        const QByteArray before = ansi(QStringLiteral("2012年05月08日观看记录\r\n\t1观看:a\r\n\t2观看:b\r\n"
                                                      "2012年05月07日观看记录\r\n\t3观看:c\r\n"));
        fx_->makeFile(kHistoryFile, before);
        startProgram();
        history()->show();
        tree()->setCurrentItem(tree()->topLevelItem(0));
        QTest::mouseClick(history()->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        // The deletion is made while the disk still works. Only the save that follows meets the
        // full or read-only disk.
        QVERIFY(readOnly ? disk->makeReadOnly() : disk->fill());

        fx_->app.dialogs.answers << !atExit;  // the save question
        QVERIFY(history()->close());
        if (atExit) {
            fx_->app.dialogs.answers << true;  // "退出程序"
            fx_->app.main()->N2Click();
        }

        // Whichever save failed, the last box is the not-saved message. The file bytes stay as
        // before and no temporary file remains.
        QVERIFY(!fx_->app.dialogs.boxes.isEmpty());
        QCOMPARE(fx_->app.dialogs.boxes.last().text, qz::WatchHistory::kNotSaved.toString());
        QCOMPARE(fx_->readFile(kHistoryFile), before);
        QVERIFY(noTemporaryFileBeside(QStringLiteral("v_record.ini")));
    }

    // "删除选中" and the replay act on the current node only while it is selected: Qt makes a
    // node current by itself after a deletion and when the tree takes the focus, and the user
    // never picked that one.
    void onlyASelectedNodeIsDeleted_data()
    {
        // The how column names one of four ways a node becomes current, and left is the outline
        // expected after Button1.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("left");
        const QStringList all{QStringLiteral("2012年05月08日观看记录"), QStringLiteral("\t1观看:a"),
                              QStringLiteral("\t2观看:b"), QStringLiteral("2012年05月07日观看记录"),
                              QStringLiteral("\t3观看:c")};
        QStringList withoutB = all;
        // Index 2 is "\t2观看:b". withoutA below drops index 1, "\t1观看:a".
        withoutB.removeAt(2);
        QStringList withoutA = all;
        withoutA.removeAt(1);
        QTest::newRow("selected entry") << "select b" << withoutB;
        QTest::newRow("current entry, not selected") << "make b current" << all;
        QTest::newRow("the node current after a deletion") << "delete a" << withoutA;
        QTest::newRow("the node current after a Tab into the tree") << "tab" << all;
    }

    void onlyASelectedNodeIsDeleted()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, left);
        fx_->makeFile(kHistoryFile, ansi(QStringLiteral("2012年05月08日观看记录\r\n\t1观看:a\r\n\t2观看:b\r\n"
                                                        "2012年05月07日观看记录\r\n\t3观看:c\r\n")));
        startProgram();
        history()->show();
        QVERIFY(QTest::qWaitForWindowExposed(history()));
        QTreeWidget* view = tree();
        view->expandAll();
        QTreeWidgetItem* day8 = view->topLevelItem(0);
        if (how == QStringLiteral("select b")) {
            view->setCurrentItem(day8->child(1));
        } else if (how == QStringLiteral("make b current")) {
            // NoUpdate makes b current without selecting it.
            view->setCurrentItem(day8->child(1), 0, QItemSelectionModel::NoUpdate);
        } else if (how == QStringLiteral("delete a")) {
            view->setCurrentItem(day8->child(0));
            // Entry a is selected and deleted here, and Qt then makes another node current on its
            // own. The second click must not delete that node.
            history()->Button1Click();
        } else if (how == QStringLiteral("tab")) {
            history()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(history()));
            // Tab focus reaches the tree only once the window is active. Qt then makes a node
            // current without selecting it.
            view->setFocus(Qt::TabFocusReason);
        }
        // Each way leaves some node current, so an unchanged outline comes from the selection rule
        // and not from nothing being current.
        QVERIFY(view->currentItem());

        QTest::mouseClick(history()->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);

        QCOMPARE(outlineOf(view), left);
        // What exit writes is the tree in memory.
        fx_->app.dialogs.answers << true;
        fx_->app.main()->N2Click();
        // The file after exit must match the outline, which shows the deletion reached memory
        // exactly as the tree displays it.
        QCOMPARE(fx_->readFile(kHistoryFile), ansi(left.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }

    // A double-click anywhere in the tree, empty space included, replays the selected entry; a
    // click on empty space keeps the selection.
    void doubleClickOnEmptySpaceReplaysTheSelectedEntry_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::newRow("selected entry") << true;
        QTest::newRow("current entry, not selected") << false;
    }

    void doubleClickOnEmptySpaceReplaysTheSelectedEntry()
    {
        QFETCH(bool, selected);
        fx_->app.platform.SetQvodPlayerPath(fx_->makeFile(QStringLiteral("qvod/QvodPlayer.exe")));
        fx_->makeFile(
            kHistoryFile,
            ansi(QStringLiteral("2012年05月07日观看记录\r\n\t1观看:a ||---------->qvod[$$]s=1&h=2&f=a.rmvb\r\n")));
        startProgram();
        history()->show();
        QVERIFY(QTest::qWaitForWindowExposed(history()));
        QTreeWidget* view = tree();
        view->expandAll();
        QTreeWidgetItem* entry = view->topLevelItem(0)->child(0);
        // ClearAndSelect makes the entry current and selected, while NoUpdate leaves it current
        // but unselected.
        view->setCurrentItem(entry, 0, selected ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
        const QPoint belowRows(20, view->viewport()->height() - 3);
        // The single entry row lies above this point, so the click lands on empty space.
        QVERIFY(!view->itemAt(belowRows));

        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, belowRows);
        QCOMPARE(view->currentItem(), entry);
        QCOMPARE(entry->isSelected(), selected);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, belowRows);

        const auto starts = fx_->starts();
        QCOMPARE(starts.size(), selected ? 1 : 0);
        if (selected)
            QCOMPARE(starts[0].arguments.value(1), QStringLiteral("qvod://1|2|a.rmvb|"));
    }

    void historySurvivesARestart()
    {
        // No history file exists yet, so the only entry is the one played here.
        startProgram();
        qz::PlayResource({QStringLiteral("快播高清"), QStringLiteral("让子弹飞.rmvb"), QStringLiteral("123"),
                          QStringLiteral("ABC"), QStringLiteral("姜文")},
                         PlayOrigin::Results);
        fx_->app.dialogs.answers << true;
        fx_->app.main()->N2Click();
        const QStringList saved =
            qz::TextFile::decode(fx_->readFile(kHistoryFile), nullptr).split(QStringLiteral("\r\n"));
        QCOMPARE(saved.size(), 3);
        QCOMPARE(saved[0], kToday);
        QVERIFY2(
            saved[1].startsWith('\t')
                && saved[1].endsWith(QStringLiteral(
                    "观看:让子弹飞.rmvb ||主演:姜文---------->qvod[$$]s=123&h=ABC&f=%C8%C3%D7%D3%B5%AF%B7%C9.rmvb")),
            qPrintable(saved[1]));
        QCOMPARE(saved[2], QString());

        restartProgram();
        history()->show();
        // After the restart the tree shows the day node and its entry, with the empty part left
        // out.
        QCOMPARE(outlineOf(tree()), saved.mid(0, 2));
    }

    void wronglyIndentedFileLosesNothing()
    {
        // The third line is two levels deeper than the one before it.
        const QString file = QStringLiteral("2012年05月08日观看记录\r\n\t1观看:a\r\n\t\t\t深\r\n 2观看:b\r\n");
        // The fourth line starts with a space instead of a TAB. It loads one level deep, without
        // the space, and is saved back with a TAB.
        fx_->makeFile(kHistoryFile, ansi(file));
        startProgram();
        history()->show();
        const QStringList lines = outlineOf(tree());
        QCOMPARE(lines, QStringList({QStringLiteral("2012年05月08日观看记录"), QStringLiteral("\t1观看:a"),
                                     QStringLiteral("\t\t深"), QStringLiteral("\t2观看:b")}));
        fx_->app.dialogs.answers << true;
        fx_->app.main()->N2Click();
        QCOMPARE(fx_->readFile(kHistoryFile), ansi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
};

// QTEST_MAIN creates the application object and runs every private slot as a test. The moc include
// supplies the Q_OBJECT code for this class declared in a .cpp file.
QTEST_MAIN(TestCollectionWindows)
#include "TestCollectionWindows.moc"
