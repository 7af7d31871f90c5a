// The search against a real qzserver with the demo catalogue: the keyword box and its history
// file, the titles of the results window through a search, the search option read when the
// worker calls (also with the settings window still open), one-line and empty replies, the
// failure title, the running-search guard, a trickling reply ended by the call's deadline, and a
// report that the server stores.
#include "AppFixture.h"
#include "SearchTestSupport.h"

#include "AllForms.h"
#include "AnsiCodec.h"
#include "ReportText.h"
#include "ServerProcess.h"
#include "SourceKind.h"
#include "TestWaits.h"
#include "TextForms.h"
#include "Worker.h"

#include "qzconfig.h"
#include "storage/SqliteStorage.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using qz::ResultsModel;
using qz::ServiceProxy;
using qz::TForm1;
using qz::TForm2;
using qz::test::AppFixture;
using qz::test::kServerWait;
using qz::test::ServerProcess;

namespace {

const QString kUser = QStringLiteral("seeker01");
const QString kPassword = QStringLiteral("secret01");

// Looks the box up by object name on every call, so it returns null if the main window has no
// child of that name; the helpers below dereference it without a check.
QComboBox* keywordBox(TForm1* main)
{
    return main->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
}

// Items are read from index 0 up, so the list compares directly with the expected history, where
// the newest keyword comes first.
QStringList boxEntries(TForm1* main)
{
    QStringList entries;
    for (int i = 0; i < keywordBox(main)->count(); ++i)
        entries << keywordBox(main)->itemText(i);
    return entries;
}

// Types the keyword and presses Enter in the box, as the user does (the box has the focus and
// hands the key to its line edit).
void typeAndEnter(TForm1* main, const QString& keyword)
{
    // setText replaces the whole line, so text from an earlier row or search never stays in front
    // of the new keyword.
    keywordBox(main)->lineEdit()->setText(keyword);
    QTest::keyClick(keywordBox(main), Qt::Key_Return);
}

// True once the search started last has ended and its reply, if any, is loaded.
bool searchSettled()
{
    // Both conditions are needed: a cleared worker alone could report the search done while Timer2
    // is still running.
    const qz::SearchSession& search = qz::SearchSession::instance();
    return !search.searchWorker() && !search.Timer2()->isActive();
}

QString searchingTitle(const QString& keyword)
{
    // The title the results window carries while a search is pending; tests compare against it to
    // show that no reply has replaced it yet.
    return QStringLiteral("正在搜索与[") + keyword + QStringLiteral("]有关的结果,请稍等......");
}

QSet<qz::SourceGroup> groupsOf(const TForm2* results)
{
    // A set, so ten peer-to-peer rows add one group; rows whose playertype has no SourceKind
    // (byCode gives null) add nothing rather than failing.
    QSet<qz::SourceGroup> groups;
    for (int row = 0; row < results->model()->rowCount(); ++row)
        if (const qz::SourceKind* kind = qz::SourceKind::byCode(results->rowAt(row).record.playertype))
            groups << kind->group;
    return groups;
}

}  // namespace

// init builds a fresh fixture for every test function and data row; the server is started only by
// tests that call startServer, so server_ stays null for the ones that expect a failing or fake
// service.
class TestSearchService : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> app_;
    std::unique_ptr<ServerProcess> server_;

    void startServer()
    {
        server_ = std::make_unique<ServerProcess>();
        // QVERIFY here returns only from this helper, so a failed start is reported but the
        // calling test goes on.
        QVERIFY2(server_->start({QStringLiteral("--seed-demo")}), qPrintable(server_->errorText()));
        ServiceProxy proxy;
        // The registration's reply is not checked; the login below must succeed either way, so an
        // account left from an earlier row does no harm.
        proxy.userReg(kUser, kPassword, QStringLiteral("safecode01"), QString());
        QVERIFY(proxy.UserLogin(kUser, kPassword, QStringLiteral(QZ_CLIENT_VERSION)).contains(QStringLiteral("功")));
    }
    TForm1* signedInMain()
    {
        // Signs in with the same account that startServer registered, so the window's searches and
        // the direct proxy calls run as one user.
        app_->createSignedIn(kUser, kPassword);
        return app_->main();
    }
    TForm2* results() const { return qz::test::form<qz::TForm2>(); }
    void writeFile(const QString& relative, const QByteArray& bytes)
    {
        // Truncate replaces any file an earlier row left; the path goes through the fixture, so
        // the file lands where the program reads its own settings.
        QFile out(app_->path(relative));
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    // The search's rows must be the server's own reply for the same call.
    void compareWithTheService(const QString& operation, const QString& keyword)
    {
        ServiceProxy proxy;
        // Any name other than search or search3 falls through to search2.
        const QString reply = operation == "search"    ? proxy.search(keyword, kUser, kPassword)
                              : operation == "search3" ? proxy.search3(keyword, kUser, kPassword)
                                                       : proxy.search2(keyword, kUser, kPassword);
        // The last line of the reply is not a row but feeds the title: a reply of 4 lines gives 3
        // rows and loadedResultsTitle(lines[3], keyword, 3).
        const QStringList lines = qz::SplitLines(reply);
        QCOMPARE(results()->model()->rowCount(), int(lines.size()) - 1);
        for (int row = 0; row < results()->model()->rowCount(); ++row)
            QCOMPARE(results()->rowAt(row).record, *qz::ResourceRecord::parse(lines[row]));
        QCOMPARE(results()->windowTitle(), qz::loadedResultsTitle(lines.last(), keyword, int(lines.size()) - 1));
    }

private slots:
    void init() { app_ = std::make_unique<AppFixture>(); }
    void cleanup()
    {
        // The fixture is torn down first, so the client side is gone before its server process
        // stops.
        app_.reset();
        server_.reset();
    }

    void keywordHistoryAfterASearch_data()
    {
        QTest::addColumn<QStringList>("history");  // set/keyword.ini before the run
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("searched");
        QTest::newRow("first search") << QStringList{} << "活着" << QStringList{"活着"} << "活着";
        QTest::newRow("blanks and control characters trimmed") << QStringList{"x"} << " \t活着\u3000 \n"
                                                               << QStringList{"活着\u3000", "x"} << "活着\u3000";
        // hd720 is matched case-insensitively at index 3; no new entry is added, the held spelling
        // changes places with index 0 (葛优 moves to 3), and that stored spelling is the one
        // searched.
        QTest::newRow("HD720 swaps with hd720 at 3; the held spelling is searched")
            << QStringList{"葛优", "功夫", "英雄", "hd720", "赤壁"} << "HD720"
            << QStringList{"hd720", "功夫", "英雄", "葛优", "赤壁"} << "hd720";
        // The history holds five entries: the new keyword goes in at index 0 and 赤壁, the last, is
        // dropped.
        QTest::newRow("a sixth keyword drops the oldest")
            << QStringList{"葛优", "功夫", "英雄", "hd720", "赤壁"} << "周星驰"
            << QStringList{"周星驰", "葛优", "功夫", "英雄", "hd720"} << "周星驰";
    }
    void keywordHistoryAfterASearch()
    {
        QFETCH(QStringList, history);
        QFETCH(QString, typed);
        QFETCH(QStringList, after);
        QFETCH(QString, searched);
        startServer();
        if (!history.isEmpty()) {
            // count holds the last index, not the size: five entries give count=4 and keys count0
            // to count4, lines ended by CRLF as the program writes them.
            QString text = QStringLiteral("[main]\r\ncount=%1\r\n").arg(history.size() - 1);
            for (int i = 0; i < history.size(); ++i)
                text += QStringLiteral("count%1=%2\r\n").arg(i).arg(history[i]);
            writeFile(QStringLiteral("set/keyword.ini"), qz::AnsiCodec::toAnsi(text));
        }
        TForm1* main = signedInMain();
        typeAndEnter(main, typed);
        QCOMPARE(boxEntries(main), after);
        QCOMPARE(keywordBox(main)->currentText(), searched);
        QCOMPARE(qz::SearchSession::instance().SearchKeyword(), searched);
        QVERIFY(results()->isVisible());
        QCOMPARE(results()->PhotoWallCaption(), QLatin1Char('[') + searched + QStringLiteral("]照片墙"));

        // The expected file is rebuilt from `after` in the same format and compared byte for byte,
        // so the line ends and the ANSI encoding must both match.
        QString file = QStringLiteral("[main]\r\ncount=%1\r\n").arg(after.size() - 1);
        for (int i = 0; i < after.size(); ++i)
            file += QStringLiteral("count%1=%2\r\n").arg(i).arg(after[i]);
        QFile written(app_->path(QStringLiteral("set/keyword.ini")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), qz::AnsiCodec::toAnsi(file));

        QTRY_VERIFY_WITH_TIMEOUT(searchSettled(), kServerWait);
        // search2 is the operation tied to option 0 in eachOptionCallsItsOperation's data.
        compareWithTheService(QStringLiteral("search2"), searched);
    }

    void promptTextsAreNoKeyword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks only") << " \t ";
        QTest::newRow("prompt 1") << "请输入影片或演员关键字";
        QTest::newRow("prompt 2") << " 请输入影片名称关键字 ";
    }
    void promptTextsAreNoKeyword()
    {
        QFETCH(QString, typed);
        // count=0 means a single entry at index 0, which must survive the refused search.
        writeFile(QStringLiteral("set/keyword.ini"), "[main]\r\ncount=0\r\ncount0=abc\r\n");
        TForm1* main = signedInMain();
        typeAndEnter(main, typed);
        QCOMPARE(app_->dialogs.boxes.size(), 1);
        QCOMPARE(app_->dialogs.boxes.first().text, QStringLiteral("请输入搜索关键字"));
        QCOMPARE(boxEntries(main), QStringList{"abc"});
        // The text is left trimmed in the box, so for prompt 2 the blanks around the prompt are
        // gone while the history keeps only abc.
        QCOMPARE(keywordBox(main)->currentText(), typed.trimmed());
        QVERIFY(!results()->isVisible());
        // No worker is started, which is why this test needs no server.
        QVERIFY(!qz::SearchSession::instance().searchWorker());
    }

    void searchFindsTitlesAndActors_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::newRow("title") << "霸王别姬";
        QTest::newRow("actor") << "葛优";
        QTest::newRow("Latin, lower case") << "hd720";
        QTest::newRow("Latin, mixed case") << "Hd720高清";
    }
    void searchFindsTitlesAndActors()
    {
        QFETCH(QString, keyword);
        startServer();
        TForm1* main = signedInMain();
        typeAndEnter(main, keyword);
        QTRY_VERIFY_WITH_TIMEOUT(searchSettled(), kServerWait);
        QVERIFY(results()->model()->rowCount() > 0);
        for (int row = 0; row < results()->model()->rowCount(); ++row) {
            const qz::ResourceRecord& r = results()->rowAt(row).record;
            // The three fields are joined before matching, so a keyword found across the join of
            // two fields also passes; the file name is printed on failure.
            QVERIFY2((r.filename + r.dytitle + r.dyzhuyan).contains(keyword, Qt::CaseInsensitive),
                     qPrintable(r.filename));
        }
        compareWithTheService(QStringLiteral("search2"), keyword);
    }

    void eachOptionCallsItsOperation_data()
    {
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("closeSettings");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QSet<qz::SourceGroup>>("groups");
        const QSet<qz::SourceGroup> both{qz::SourceGroup::PeerToPeer, qz::SourceGroup::WebVideo};
        // Options 0, 1 and 2 call search2, search and search3; only option 0 may return both
        // source groups.
        QTest::newRow("all kinds, window open") << 0 << false << "search2" << both;
        QTest::newRow("peer-to-peer, window open") << 1 << false << "search" << QSet{qz::SourceGroup::PeerToPeer};
        QTest::newRow("web video, window open") << 2 << false << "search3" << QSet{qz::SourceGroup::WebVideo};
        QTest::newRow("web video, window closed") << 2 << true << "search3" << QSet{qz::SourceGroup::WebVideo};
        QTest::newRow("peer-to-peer, window closed") << 1 << true << "search" << QSet{qz::SourceGroup::PeerToPeer};
    }
    void eachOptionCallsItsOperation()
    {
        QFETCH(int, option);
        QFETCH(bool, closeSettings);
        QFETCH(QString, operation);
        startServer();
        // Stored as another option, so that the choice made now is the one that counts.
        writeFile(QStringLiteral("set/search.ini"),
                  QByteArray("[main]\r\nchkindex=") + QByteArray::number((option + 1) % 3) + "\r\n");
        TForm1* main = signedInMain();
        qz::TForm14* settings = qz::test::form<qz::TForm14>();
        settings->show();
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        // Radio button names follow the option index, RadioButton0 to RadioButton2.
        qz::test::clickRadio(settings->findChild<QRadioButton*>(QStringLiteral("RadioButton%1").arg(option)));
        QCOMPARE(settings->ItemIndex(), option);
        if (closeSettings)
            QTest::mouseClick(settings->findChild<QPushButton*>(QStringLiteral("btn1")), Qt::LeftButton);
        // Checks that btn1 really closed the window, so the closed rows differ from the open ones.
        QCOMPARE(settings->isVisible(), !closeSettings);
        typeAndEnter(main, QStringLiteral("周星驰"));
        QTRY_VERIFY_WITH_TIMEOUT(searchSettled(), kServerWait);
        QTEST(groupsOf(results()), "groups");
        compareWithTheService(operation, QStringLiteral("周星驰"));
    }

    void oneLineReplyLoadsNoRows()
    {
        startServer();
        TForm1* main = signedInMain();
        typeAndEnter(main, QStringLiteral("没有这部片子"));
        QTRY_VERIFY_WITH_TIMEOUT(searchSettled(), kServerWait);
        // The reply is one line and no rows; the title shows that line where the count goes and 0
        // as the rows loaded.
        QCOMPARE(qz::SearchSession::instance().SearchReply(), QStringList{"未找到任何结果"});
        QCOMPARE(results()->model()->rowCount(), 0);
        QCOMPARE(results()->windowTitle(),
                 QStringLiteral("共搜索到[未找到任何结果]条与[没有这部片子]有关的结果，第0条结果已加载完毕。"));
        // A reply without rows is not an error, so no message box appears.
        QVERIFY(app_->dialogs.boxes.isEmpty());
    }

    void withoutAnOptionThePreviousReplyIsLoadedAgain()
    {
        startServer();
        TForm1* main = signedInMain();
        // No option and no earlier reply: an empty reply, the searching title stays.
        qz::test::form<qz::TForm14>()->SetItemIndex(-1);
        typeAndEnter(main, QStringLiteral("葛优"));
        QTRY_VERIFY_WITH_TIMEOUT(searchSettled(), kServerWait);
        QVERIFY(qz::SearchSession::instance().SearchReply().isEmpty());
        QCOMPARE(results()->model()->rowCount(), 0);
        QCOMPARE(results()->windowTitle(), searchingTitle(QStringLiteral("葛优")));

        // Option 0 gives a real reply for 霸王别姬, which the next search without an option must load
        // again.
        qz::test::form<qz::TForm14>()->SetItemIndex(0);
        typeAndEnter(main, QStringLiteral("霸王别姬"));
        QTRY_VERIFY_WITH_TIMEOUT(searchSettled(), kServerWait);
        const int rows = results()->model()->rowCount();
        QVERIFY(rows > 0);

        qz::test::form<qz::TForm14>()->SetItemIndex(-1);
        typeAndEnter(main, QStringLiteral("葛优"));
        QTRY_VERIFY_WITH_TIMEOUT(searchSettled(), kServerWait);
        // The same row count and 霸王别姬 in row 0 show the earlier reply was reused; only the keyword
        // in the title changes to 葛优.
        QCOMPARE(results()->model()->rowCount(), rows);
        QCOMPARE(results()->rowAt(0).record.dytitle.contains(QStringLiteral("霸王别姬")), true);
        QVERIFY(results()->windowTitle().contains(QStringLiteral("]条与[葛优]有关的结果，第")));
    }

    void failedSearchSetsTheBusyTitle()
    {
        TForm1* main = signedInMain();  // no server: the call fails at once
        typeAndEnter(main, QStringLiteral("活着"));
        // The results window appears as soon as the search starts, before the call fails.
        QVERIFY(results()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(results()->windowTitle(), QStringLiteral("服务器繁忙,请稍后重试。"), kServerWait);
        QVERIFY(searchSettled());
        QCOMPARE(results()->model()->rowCount(), 0);
        // The keyword enters the history even though the search failed.
        QCOMPARE(boxEntries(main), QStringList{"活着"});
    }

    void aRunningSearchIsNotStartedAgain()
    {
        // A service that takes the connection and never answers keeps the search running.
        auto silent = std::make_unique<QTcpServer>();
        // The server listens but the test never takes or answers the pending connection.
        QVERIFY(silent->listen(QHostAddress::LocalHost));
        ServiceProxy::setDefaultAddress({QStringLiteral("127.0.0.1"), silent->serverPort()});
        TForm1* main = signedInMain();
        typeAndEnter(main, QStringLiteral("活着"));
        // Kept to show that the second Enter neither replaces nor restarts this worker.
        const auto running = qz::SearchSession::instance().searchWorker();
        QVERIFY(running && running->running());
        // Minimised so that the second Enter can be seen to bring the window back maximised.
        results()->showMinimized();

        typeAndEnter(main, QStringLiteral("英雄"));
        // The history takes the new keyword while the search for 活着 keeps running; keyword, title
        // and caption below stay those of 活着.
        QCOMPARE(boxEntries(main), (QStringList{"英雄", "活着"}));
        QVERIFY(results()->isVisible());
        QVERIFY(!results()->isMinimized());
        QVERIFY(results()->windowState() & Qt::WindowMaximized);
        QCOMPARE(qz::SearchSession::instance().searchWorker(), running);
        QCOMPARE(qz::SearchSession::instance().SearchKeyword(), QStringLiteral("活着"));
        QCOMPARE(results()->windowTitle(), searchingTitle(QStringLiteral("活着")));
        QCOMPARE(results()->PhotoWallCaption(), QStringLiteral("[活着]照片墙"));

        silent.reset();  // the connection drops: the search fails
        QTRY_COMPARE_WITH_TIMEOUT(results()->windowTitle(), QStringLiteral("服务器繁忙,请稍后重试。"), kServerWait);
        // The failure clears the worker, so the guard no longer blocks a new search.
        QVERIFY(!qz::SearchSession::instance().searchWorker());
    }

    void aTricklingSearchEndsAtTheDeadline()
    {
        // A service that answers a byte a second without end: never silent long enough for the
        // per-read limit, so only the limit on the whole call ends the search.
        QTcpServer trickling;
        QVERIFY(trickling.listen(QHostAddress::LocalHost));
        // QPointer turns null when a socket is deleted, so the drip skips it instead of writing to
        // a freed object.
        QList<QPointer<QTcpSocket>> connections;
        connect(&trickling, &QTcpServer::newConnection, &trickling, [&] {
            while (QTcpSocket* connection = trickling.nextPendingConnection())
                connections << connection;
        });
        QTimer drip;
        // Writes one byte a second to every live connection, keeping each read from timing out.
        connect(&drip, &QTimer::timeout, &trickling, [&] {
            for (QTcpSocket* connection : connections)
                if (connection)
                    connection->write("H");
        });
        drip.start(1000);
        ServiceProxy::setDefaultAddress({QStringLiteral("127.0.0.1"), trickling.serverPort()});
        ServiceProxy::setDefaultTotalTimeoutSeconds(2);
        TForm1* main = signedInMain();
        typeAndEnter(main, QStringLiteral("活着"));
        // Checked straight after Enter, while the trickle keeps the call alive.
        QVERIFY(qz::SearchSession::instance().running());

        QTRY_COMPARE_WITH_TIMEOUT(results()->windowTitle(), QStringLiteral("服务器繁忙,请稍后重试。"), kServerWait);
        QVERIFY(!qz::SearchSession::instance().searchWorker());
        // Ended like any failed search: the next one starts.
        typeAndEnter(main, QStringLiteral("英雄"));
        // Unlike aRunningSearchIsNotStartedAgain, the new keyword is taken and its searching title
        // shown.
        QCOMPARE(qz::SearchSession::instance().SearchKeyword(), QStringLiteral("英雄"));
        QCOMPARE(results()->windowTitle(), searchingTitle(QStringLiteral("英雄")));
    }

    // The window as the user sees it after a search: the rows drawn in their colours (alternate
    // backgrounds, green QVOD labels, red titles, blue order numbers); the picture is kept.
    void resultsAreDrawnInTheirColours()
    {
        startServer();
        TForm1* main = signedInMain();
        typeAndEnter(main, QStringLiteral("周星驰"));
        QTRY_VERIFY_WITH_TIMEOUT(searchSettled(), kServerWait);
        // More than 4 rows so that rows 0 to 2 exist and alternate backgrounds are visible.
        QVERIFY(results()->model()->rowCount() > 4);
        results()->showNormal();
        // A fixed size after restoring keeps the layout, and so the cells tested below, the same
        // on every screen; the wait lets the resize be laid out.
        results()->resize(1200, 640);
        QTest::qWait(100);
        QTableView* list = results()->listView();
        const QPoint overRow2 = list->visualRect(results()->model()->index(2, 0)).center();
        QMouseEvent move(QEvent::MouseMove, overRow2, list->viewport()->mapToGlobal(overRow2), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &move);
        // Hovering row 2 sets the status text to a blank followed by that row's file name.
        QCOMPARE(results()->StatusText(), QLatin1Char(' ') + results()->rowAt(2).record.filename);
        const QImage shot = results()->grab().toImage();
        // The full window is saved for people to look at; the colour checks use the viewport grab
        // below.
        QVERIFY(shot.save(QStringLiteral(QZ_TEST_OUTPUT_DIR "/results-window.png")));
        const QImage listImage = list->viewport()->grab().toImage();
        // Widget coordinates are scaled to image pixels, since the grab can be larger on a
        // high-DPI screen: a 600-wide viewport grabbed at 1200 reads x=10 from pixel 20. It
        // returns on the first exact colour match.
        const auto hasColour = [&](const QRect& cell, QColor colour) {
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    if (listImage.pixelColor(x * listImage.width() / list->viewport()->width(),
                                             y * listImage.height() / list->viewport()->height())
                        == colour)
                        return true;
            return false;
        };
        const auto cell = [&](int row, int column) { return list->visualRect(results()->model()->index(row, column)); };
        // Row 1 carries the alternate background and row 0 does not.
        QVERIFY(hasColour(cell(1, 0), QColor(0xDE, 0xF2, 0xFE)));
        QVERIFY(!hasColour(cell(0, 0), QColor(0xDE, 0xF2, 0xFE)));
        QVERIFY(hasColour(cell(0, ResultsModel::Title), QColor(0xFF, 0x00, 0x00)));
        QVERIFY(hasColour(cell(0, ResultsModel::Order), QColor(0x00, 0x00, 0xFF)));
        // Only rows wholly inside the viewport are checked; the first QVOD row found must show
        // green in its source cell, and with no visible QVOD row nothing is checked.
        for (int row = 0; row < results()->model()->rowCount()
                          && list->visualRect(results()->model()->index(row, 0)).bottom() < list->viewport()->height();
             ++row)
            if (results()->rowAt(row).record.playertype == QStringLiteral("QVOD")) {
                QVERIFY(hasColour(cell(row, ResultsModel::Source), QColor(0x00, 0x80, 0x00)));
                break;
            }
    }

    void reportIsSentAndStored()
    {
        startServer();
        TForm1* main = signedInMain();
        typeAndEnter(main, QStringLiteral("活着"));
        QTRY_VERIFY_WITH_TIMEOUT(searchSettled(), kServerWait);
        QVERIFY(results()->model()->rowCount() > 0);
        qz::test::selectRow(results(), 0);
        // Row 0 is copied before the report window opens, so the expected text comes from the
        // selected row.
        const qz::ResultRow row = results()->rowAt(0);
        QTest::mouseClick(qz::test::toolButton(results(), "SpeedButton3"), Qt::LeftButton);
        qz::TForm9* report = qz::test::form<qz::TForm9>();
        QVERIFY(report->isVisible());
        const QString line = qz::reportText(row.label, row.record.filename, row.record.filehash);
        // The text to send is the report line followed by CRLF.
        QCOMPARE(report->ReportTextToSend(), line + QStringLiteral("\r\n"));

        QTest::mouseClick(report->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
        QVERIFY(!report->isVisible());
        QCOMPARE(app_->dialogs.boxes.size(), 1);
        QCOMPARE(app_->dialogs.boxes.first().text, QStringLiteral("举报已收到,感谢您的反馈！我们会尽快核实处理。"));

        // Reads the server's database directly; latestReports(1) gives the newest report, which is
        // stored without the CRLF and under kUser.
        qz::server::SqliteStorage storage(server_->databasePath().toStdString());
        const auto reports = storage.latestReports(1);
        QCOMPARE(reports.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(reports.front().text), line);
        QCOMPARE(QString::fromStdString(reports.front().user), kUser);
    }
};

QTEST_MAIN(TestSearchService)
#include "TestSearchService.moc"
