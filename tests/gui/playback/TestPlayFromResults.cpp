// The user's road from a search to a play and to the disc bag, through the results window's
// hooks: a search typed into the main window's keyword box against qzserver's demo catalogue,
// a double-click on a result, and "加入我的盘包" on selected results.
#include "PlaybackFixture.h"

#include "ResultsModel.h"
#include "SearchSession.h"
#include "ServerProcess.h"
#include "TestFiles.h"
#include "TextFile.h"
#include "TextForms.h"

#include "qzconfig.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using qz::PlayOrigin;
using qz::ServiceProxy;
using qz::TForm1;
using qz::TForm2;
using qz::test::PlaybackFixture;
using qz::test::ServerProcess;

namespace {

// This suite's account. kTitle is the search word, which has rows of every kind the tests look for
// in the demo catalogue.
const QString kUser = QStringLiteral("viewer01");
const QString kPassword = QStringLiteral("secret01");
const QString kTitle = QStringLiteral("让子弹飞");

// The rows of the results list whose label is `label`.
QList<int> rowsLabelled(const TForm2* results, const QString& label)
{
    // Model rows whose label equals `label`, in ascending row order. The list is empty when there
    // are none.
    QList<int> rows;
    for (int row = 0; row < results->model()->rowCount(); ++row)
        if (results->rowAt(row).label == label)
            rows << row;
    return rows;
}

}  // namespace

// Each test goes the user's way: the server's demo catalogue searched from the main window's
// keyword box, then actions on the results window TForm2.
class TestPlayFromResults : public QObject {
    Q_OBJECT
    std::unique_ptr<PlaybackFixture> fx_;
    // Stays null until searchTheDemoCatalogue runs. cleanup resets it after the fixture.
    std::unique_ptr<ServerProcess> server_;

    TForm2* results() const { return qz::test::form<qz::TForm2>(); }

    // Signed in at a qzserver with the demo catalogue; the main window shown and a search for
    // the title typed and entered, its rows loaded.
    void searchTheDemoCatalogue()
    {
        // The server is started and the user registered and logged in, then the windows are built
        // signed in as that user.
        server_ = std::make_unique<ServerProcess>();
        QVERIFY2(server_->start({QStringLiteral("--seed-demo")}), qPrintable(server_->errorText()));
        ServiceProxy proxy;
        proxy.userReg(kUser, kPassword, QStringLiteral("safecode01"), QString());
        QVERIFY(proxy.UserLogin(kUser, kPassword, QStringLiteral(QZ_CLIENT_VERSION)).contains(QStringLiteral("成功")));
        fx_->app.createSignedIn(kUser, kPassword);
        TForm1* main = fx_->app.main();
        main->show();
        // The version worker fetches the play hosts as the main window shows.
        QTRY_VERIFY_WITH_TIMEOUT(!qz::clientState().playHost().isEmpty(), qz::test::kServerWait);
        auto* box = main->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        box->lineEdit()->setText(kTitle);
        QTest::keyClick(box, Qt::Key_Return);
        // The search counts as settled only when rows are loaded, no search worker remains, and
        // Timer2 has stopped. Rows alone may still be arriving.
        QTRY_VERIFY_WITH_TIMEOUT(results()->model()->rowCount() > 0 && !qz::SearchSession::instance().searchWorker()
                                     && !qz::SearchSession::instance().Timer2()->isActive(),
                                 qz::test::kServerWait);
    }

    // The row is scrolled into view before its rectangle is taken, since visualRect of an
    // off-screen row is empty. The click lands on column 1's centre.
    void doubleClickResult(int row)
    {
        QTableView* list = results()->listView();
        QVERIFY(QTest::qWaitForWindowExposed(results()));
        list->scrollTo(results()->model()->index(row, 0));
        qz::test::doubleClickRow(list, list->visualRect(results()->model()->index(row, 1)));
    }

    // Clears the selection, then selects each listed row whole. An empty list leaves nothing
    // selected.
    void selectRows(const QList<int>& rows)
    {
        QTableView* list = results()->listView();
        list->clearSelection();
        for (int row : rows)
            list->selectionModel()->select(results()->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

private slots:
    void init() { fx_ = std::make_unique<PlaybackFixture>(); }
    void cleanup()
    {
        // A running telling is waited out before the fixture and the server are torn down.
        if (auto telling = qz::TellingWorker())
            QTRY_VERIFY_WITH_TIMEOUT(!telling->running(), qz::test::kServerWait);
        fx_.reset();
        server_.reset();
    }

    void doubleClickOnAWebResultPlaysItsPage()
    {
        searchTheDemoCatalogue();
        const QList<int> youku = rowsLabelled(results(), QStringLiteral("优酷视频"));
        QVERIFY(!youku.isEmpty());
        const qz::ResultRow row = results()->rowAt(youku[0]);

        doubleClickResult(youku[0]);

        qz::TForm13* player = qz::test::form<qz::TForm13>();
        QVERIFY(player->isVisible() && player->isMaximized());
        QCOMPARE(player->windowTitle(), QStringLiteral("正在播放:") + row.record.filename);
        QCOMPARE(qz::test::headingOf(player->webView()), row.record.filename);
        const QStringList entries = PlaybackFixture::historyEntries();
        QCOMPARE(entries.size(), 1);
        // The entry carries "观看:", the name, " ||主演:", the actors, and then "youku[$$]vid=" with
        // the record's hash.
        QVERIFY(entries[0].contains(QStringLiteral("观看:") + row.record.filename + QStringLiteral(" ||主演:")
                                    + row.record.dyzhuyan + QStringLiteral("---------->youku[$$]vid=")
                                    + row.record.filehash));
        QTRY_VERIFY_WITH_TIMEOUT(!qz::TellingWorker(), qz::test::kServerWait);
        const QString views = ServiceProxy().getView(kUser);
        // After the telling ends, getView's answer starts with user$$name$$, then the exact page
        // URL the web player shows.
        QVERIFY2(views.startsWith(kUser + QStringLiteral("$$") + row.record.filename + QStringLiteral("$$")
                                  + player->webView()->url().toString(QUrl::FullyEncoded)),
                 qPrintable(views));
    }

    void doubleClickOnAQvodResultStartsThePlayer()
    {
        // The player file is made and reported before the search, so the double-click finds it.
        const QString player = fx_->makeFile(QStringLiteral("QvodPlayer/QvodPlayer.exe"));
        fx_->app.platform.SetQvodPlayerPath(player);
        searchTheDemoCatalogue();
        const QList<int> qvod = rowsLabelled(results(), QStringLiteral("快播高清"));
        QVERIFY(!qvod.isEmpty());
        const qz::ResourceRecord record = results()->recordAt(qvod[0]);

        doubleClickResult(qvod[0]);

        const auto starts = fx_->starts();
        QCOMPARE(starts.size(), 1);
        QCOMPARE(starts[0].arguments,
                 QStringList({QStringLiteral("-qvodurl"), QStringLiteral("qvod://") + record.filesize + '|'
                                                              + record.filehash + '|' + record.filename + '|'}));
        QCOMPARE(starts[0].workingFolder, QFileInfo(player).absolutePath());
        QVERIFY(!qz::test::form<qz::TForm13>()->isVisible());
        QCOMPARE(PlaybackFixture::historyEntries().size(), 1);
    }

    // alreadyInBag rows are bagged first through N8Click. fillerBefore entries are written to
    // Favorites.txt before the search. In the last row, 299 fillers leave room for one of the
    // three, so the bag reaches 300 and shows the limit message.
    void addingSelectedResultsToTheBag_data()
    {
        QTest::addColumn<int>("alreadyInBag");  // how many of the selected rows the bag holds before
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("fillerBefore");  // other entries in the bag before
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("added");

        QTest::newRow("two new rows") << 0 << 2 << 0 << QStringLiteral("选中项已成功加入盘包！") << 2;
        QTest::newRow("a row already there, alone") << 1 << 1 << 0 << QStringLiteral("选中项已成功加入盘包！") << 0;
        QTest::newRow("nothing selected") << 0 << 0 << 0 << QStringLiteral("您未选取任何资源。") << 0;
        QTest::newRow("room for one of three") << 0 << 3 << 299 << QStringLiteral("盘包最多存放300张光盘！") << 1;
    }

    void addingSelectedResultsToTheBag()
    {
        QFETCH(int, alreadyInBag);
        QFETCH(int, selected);
        QFETCH(int, fillerBefore);
        QFETCH(QString, message);
        QFETCH(int, added);
        QStringList bagBefore;
        // Example line "片0|1|H0|快播高清||": name, size, hash, label, and then empty actors and title.
        for (int i = 0; i < fillerBefore; ++i)
            bagBefore << QStringLiteral("片%1|1|H%1|快播高清||").arg(i);
        if (!bagBefore.isEmpty())
            fx_->makeFile(QStringLiteral("set/Favorites.txt"),
                          bagBefore.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        searchTheDemoCatalogue();
        QVERIFY(results()->model()->rowCount() >= selected);
        QList<int> rows;
        for (int row = 0; row < selected; ++row)
            rows << row;
        // N8Click bags the first rows. Its message boxes are cleared, so only the box from
        // SpeedButton2 is counted below.
        if (alreadyInBag > 0) {
            selectRows(rows.mid(0, alreadyInBag));
            results()->N8Click();
            fx_->app.dialogs.boxes.clear();
        }
        const qsizetype countBefore = qz::personalCollections().bag().count();
        selectRows(rows);

        results()->findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();

        // Exactly one box is expected. A duplicate alone still gets the success text but adds
        // nothing. The status text is checked only when rows were selected.
        QCOMPARE(fx_->app.dialogs.boxes.size(), 1);
        QCOMPARE(fx_->app.dialogs.boxes[0].text, message);
        QCOMPARE(qz::personalCollections().bag().count(), countBefore + added);
        if (selected > 0)
            QCOMPARE(results()->StatusText(), message);
        // The file holds the bag after every change, and the bag window shows it.
        QCOMPARE(qz::TextFile::decode(fx_->readFile(QStringLiteral("set/Favorites.txt")), nullptr),
                 qz::personalCollections().bag().count() == 0
                     ? QString()
                     : qz::personalCollections().bag().lines().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        QCOMPARE(qz::test::form<qz::TForm12>()->findChild<QListWidget*>(QStringLiteral("ListBox1"))->count(),
                 qz::personalCollections().bag().count());
        // The first added row lands right after the fillers, at index fillerBefore. Its line is
        // name|size|hash|label|actors|title.
        if (added > 0) {
            const qz::ResultRow first = results()->rowAt(0);
            const qz::ResourceRecord& r = first.record;
            QCOMPARE(qz::personalCollections().bag().lines()[fillerBefore],
                     QStringList({r.filename, r.filesize, r.filehash, first.label, r.dyzhuyan, r.dytitle}).join('|'));
        }
    }

    void addingToTheBagOnADiskThatRefuses_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("full disk") << false;
        QTest::newRow("read-only disk") << true;
    }

    // Nothing is reported added that the file does not hold.
    void addingToTheBagOnADiskThatRefuses()
    {
        // The set folder is placed on a small filesystem, and the test is skipped with the reason
        // when that cannot be mounted. The disk is filled or made read-only only after the search,
        // so the search itself runs normally.
        QFETCH(bool, readOnly);
        const QString set = fx_->app.path(QStringLiteral("set"));
        QVERIFY(QDir().mkpath(set));
        const qz::test::SmallFilesystem disk(set);
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.why()));
        const QByteArray before = "片0|1|H0|快播高清||\r\n";
        fx_->makeFile(QStringLiteral("set/Favorites.txt"), before);
        searchTheDemoCatalogue();
        QVERIFY(readOnly ? disk.makeReadOnly() : disk.fill());
        selectRows({0, 1});

        results()->findChild<QToolButton*>(QStringLiteral("SpeedButton2"))->click();

        // The refusal shows kNotSaved in one box and in the status bar. The bag keeps its one
        // entry, and the file keeps its bytes unchanged.
        const QString notSaved = qz::DiscBag::kNotSaved.toString();
        QCOMPARE(fx_->app.dialogs.boxes.size(), 1);
        QCOMPARE(fx_->app.dialogs.boxes[0].text, notSaved);
        QCOMPARE(results()->StatusText(), notSaved);
        QCOMPARE(qz::personalCollections().bag().count(), 1);
        QCOMPARE(fx_->readFile(QStringLiteral("set/Favorites.txt")), before);
        // Hidden files are listed too, so any other file whose name starts with Favorites.txt left
        // in the folder fails the check.
        QCOMPARE(QDir(set).entryList({QStringLiteral("Favorites.txt*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("Favorites.txt")});
        QCOMPARE(qz::test::form<qz::TForm12>()->findChild<QListWidget*>(QStringLiteral("ListBox1"))->count(), 1);
    }
};

QTEST_MAIN(TestPlayFromResults)
#include "TestPlayFromResults.moc"
