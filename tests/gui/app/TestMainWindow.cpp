// The main window without a service: hiding everything to the tray and bringing back exactly
// what was showing, the commands that show other windows and pages, the sign-in's effects, the
// keyword history, the update link, and the window's own look.
#include "AppFixture.h"

#include "AllForms.h"
#include "ClickableLabel.h"
#include "HtmlView.h"
#include "ProgramConfig.h"
#include "ServicePages.h"
#include "TestWaits.h"

#include "qzconfig.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>

using qz::RecordingPlatform;
using qz::TForm1;
using qz::test::AppFixture;

namespace {

// The nine windows the close button hides, in their order, as TForm numbers.
const QList<int> kTrayForms{2, 4, 5, 6, 8, 9, 10, 11, 12};

// Looks up the window registered under that TForm number, so the data tables can name windows by
// number; every visibility check in these tests goes through it.
QWidget* form(int number)
{
    return qz::test::formNumbered(number);
}

// Uses a control the way the user does: a menu item is triggered, a visible text link is
// clicked, a picture button is clicked on its highlighted picture (the one under the mouse).
void activate(TForm1* main, const QString& control)
{
    // A QAction with the control's name wins. Triggering it runs the menu command without opening
    // any menu, which is how the tray items (N1, N2, N3, ...) are reached.
    if (auto* action = main->findChild<QAction*>(control)) {
        action->trigger();
        return;
    }
    // Any other name must be a ClickableLabel; if none is found, the failure message carries the
    // control's name.
    auto* label = main->findChild<qz::ClickableLabel*>(control);
    QVERIFY2(label, qPrintable(control));
    // A hidden label, such as a highlighted picture while the mouse is elsewhere, cannot take a
    // synthetic click, so its clicked signal is emitted directly. This is why a table may name
    // either picture of a pair: Image5 and Image20 both reach window 12.
    if (label->isVisible())
        QTest::mouseClick(label, Qt::LeftButton);
    else
        emit label->clicked();
}

}  // namespace

// Each test function and each data row gets a fresh AppFixture from init, which cleanup destroys,
// so no row starts with windows left showing by another.
class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> app_;

private slots:
    void init() { app_ = std::make_unique<AppFixture>(); }
    void cleanup() { app_.reset(); }

    // The rows cover no listed window, two of them, all nine, and the last two entries of
    // kTrayForms.
    void hideAllAndRestoreBringsBackExactlyWhatShowed_data()
    {
        QTest::addColumn<QList<int>>("showing");
        QTest::newRow("nothing besides the main window") << QList<int>{};
        QTest::newRow("results and chat board") << QList<int>{2, 6};
        QTest::newRow("every listed window") << kTrayForms;
        QTest::newRow("promoter page and disc bag") << QList<int>{11, 12};
    }
    void hideAllAndRestoreBringsBackExactlyWhatShowed()
    {
        QFETCH(QList<int>, showing);
        app_->createSignedIn();
        TForm1* main = app_->main();
        main->show();
        for (int n : showing)
            form(n)->show();
        form(14)->show();  // not one of the listed windows: the tray leaves it alone

        // Image14 is the close button's highlighted picture. Through activate it is clicked if it
        // shows, or else has its signal emitted.
        activate(main, QStringLiteral("Image14"));
        QVERIFY(!main->isVisible());
        // HiddenWindows is indexed in kTrayForms order: slot i records whether form kTrayForms[i]
        // was showing before the hide. For the row {2, 6}, slots 0 and 3 are true and the other
        // seven are false.
        for (int i = 0; i < kTrayForms.size(); ++i) {
            QVERIFY2(!form(kTrayForms[i])->isVisible(), qPrintable(QString::number(kTrayForms[i])));
            QCOMPARE(main->HiddenWindows()[i], showing.contains(kTrayForms[i]));
        }
        // The tray's hide touches only the listed windows, so window 14 stays on screen.
        QVERIFY(form(14)->isVisible());

        // N3 is the tray menu's 显示主界面 item (see trayMenuItemsInOrder).
        activate(main, QStringLiteral("N3"));
        QVERIFY(main->isVisible());
        // The restore is exact both ways: every recorded window comes back and no window that was
        // hidden beforehand appears.
        for (int n : kTrayForms)
            QCOMPARE(form(n)->isVisible(), showing.contains(n));
    }

    // Pressing the close or minimise picture brings its normal picture back at once; the click
    // must still land.
    void pictureButtonsAnswerTheMouse_data()
    {
        // Each row holds the normal picture, its highlighted twin, and the window number the click
        // should show.
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("highlighted");
        QTest::addColumn<int>("window");  // shown by the click; 0: the main window hides
        QTest::newRow("close") << "Image13"
                               << "Image14" << 0;
        QTest::newRow("publish") << "Image2"
                                 << "Image3" << 4;
        QTest::newRow("disc bag") << "Image5"
                                  << "Image20" << 12;
    }
    void pictureButtonsAnswerTheMouse()
    {
        QFETCH(QString, normal);
        QFETCH(QString, highlighted);
        QFETCH(int, window);
        app_->createSignedIn();
        TForm1* main = app_->main();
        main->show();
        // Mouse moves are only delivered with real geometry once the window is exposed, so the
        // hover swap below would never happen otherwise.
        QVERIFY(QTest::qWaitForWindowExposed(main));
        auto* normalPicture = main->findChild<qz::ClickableLabel*>(normal);
        auto* highlightedPicture = main->findChild<qz::ClickableLabel*>(highlighted);
        // At rest only the normal picture shows.
        QVERIFY(highlightedPicture->isHidden());
        // Hovering the normal picture swaps the pair. QTRY waits for the highlighted one to
        // appear, and the normal one must then be hidden, so the pointer now rests over the
        // highlighted picture.
        QTest::mouseMove(normalPicture, normalPicture->rect().center());
        QTRY_VERIFY(highlightedPicture->isVisible());
        QVERIFY(normalPicture->isHidden());
        // The click lands on the highlighted picture, as a real user's click would after the swap;
        // the command must still run.
        QTest::mouseClick(highlightedPicture, Qt::LeftButton, {}, highlightedPicture->rect().center());
        // For the close row the main window hides instead of another window showing. QTRY allows
        // the effect to arrive through the event loop.
        if (window == 0)
            QTRY_VERIFY(!main->isVisible());
        else
            QTRY_VERIFY(form(window)->isVisible());
    }

    void windowMovesByItsStripsAndTexts_data()
    {
        // The strips, background and text labels are drag handles. Label5 is a command link and
        // Image2 is the publish picture; neither may move the window.
        QTest::addColumn<QString>("handle");
        QTest::addColumn<bool>("moves");
        for (const char* name : {"Image12", "Image6", "Image15", "Image1", "Label1", "Label2", "Label3", "Label4"})
            QTest::newRow(name) << name << true;
        QTest::newRow("a link does not") << "Label5" << false;
        QTest::newRow("a picture button does not") << "Image2" << false;
    }
    void windowMovesByItsStripsAndTexts()
    {
        QFETCH(QString, handle);
        app_->createSignedIn();
        TForm1* main = app_->main();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        auto* widget = main->findChild<QWidget*>(handle);
        QVERIFY(widget);
        // The drag moves the pointer by (30, 20). A handle must move the window by exactly that
        // amount, and a non-handle must leave it put; QTEST compares the outcome against the
        // "moves" column.
        const QPoint before = main->pos();
        const QPoint grab = widget->rect().center();
        QTest::mousePress(widget, Qt::LeftButton, {}, grab);
        QTest::mouseMove(widget, grab + QPoint(30, 20));
        QTest::mouseRelease(widget, Qt::LeftButton, {}, grab + QPoint(30, 20));
        QTEST(main->pos() == before + QPoint(30, 20), "moves");
    }

    // Only a held left button moves the window: the right one opens the menu, and a move after
    // the release (which may have gone to another window) leaves the window where it is.
    void onlyAHeldLeftButtonMovesTheWindow_data()
    {
        // The button is stored as an int, so it can travel through the data table.
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("releaseSeen");  // false: the release went elsewhere
        QTest::addColumn<QPoint>("moved");
        QTest::newRow("left, released") << int(Qt::LeftButton) << true << QPoint(30, 20);
        QTest::newRow("left, released elsewhere") << int(Qt::LeftButton) << false << QPoint(30, 20);
        QTest::newRow("right") << int(Qt::RightButton) << true << QPoint();
        QTest::newRow("middle") << int(Qt::MiddleButton) << true << QPoint();
    }
    void onlyAHeldLeftButtonMovesTheWindow()
    {
        QFETCH(int, button);
        QFETCH(bool, releaseSeen);
        QFETCH(QPoint, moved);
        app_->createSignedIn();
        TForm1* main = app_->main();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        auto* background = main->findChild<QWidget*>(QStringLiteral("Image1"));
        const QPoint grab = background->rect().center();
        // Each event carries the local and the global position, both shifted by the same `by`, so
        // the window sees one consistent pointer whichever position it reads.
        const QPoint grabOnScreen = background->mapToGlobal(grab);
        // `by`: how far the pointer has gone from where it pressed.
        const auto send = [&](QEvent::Type type, QPoint by, Qt::MouseButton which, Qt::MouseButtons held) {
            QMouseEvent event(type, grab + by, grabOnScreen + by, which, held, Qt::NoModifier);
            QCoreApplication::sendEvent(background, &event);
        };
        const auto pressed = Qt::MouseButton(button);
        const QPoint before = main->pos();
        // Press, then move with the button held. For the left rows the window has already moved
        // before any release arrives. The "released elsewhere" row sends no release at all, and
        // the move must still stand.
        send(QEvent::MouseButtonPress, {}, pressed, pressed);
        send(QEvent::MouseMove, QPoint(30, 20), Qt::NoButton, pressed);
        if (releaseSeen)
            send(QEvent::MouseButtonRelease, QPoint(30, 20), pressed, Qt::NoButton);
        QCOMPARE(main->pos(), before + moved);
        // Moves without any button reach no handle; the right button held is the user's next
        // click on the way.
        send(QEvent::MouseMove, QPoint(60, 40), Qt::NoButton, Qt::RightButton);
        QCOMPARE(main->pos(), before + moved);
    }

    // Without a tray the tray menu opens wherever the window is right-clicked: its background,
    // strips, pictures, links and labels.
    void withoutATrayARightClickAnywhereOpensTheTrayMenu_data()
    {
        // Twelve controls, covering background, strips, pictures, command links, labels and the
        // LinksRow container.
        QTest::addColumn<QString>("control");
        for (const char* name : {"Image1", "Image12", "Image15", "Image6", "Image2", "Image13", "Label1", "Label4",
                                 "Label5", "Label8", "LinksRow", "Label17"})
            QTest::newRow(name) << name;
    }
    void withoutATrayARightClickAnywhereOpensTheTrayMenu()
    {
        QFETCH(QString, control);
        // The tray is switched off before the fixture builds the window, so the window sets itself
        // up for the no-tray path.
        TForm1::setTrayAvailableForTesting(false);
        app_->createSignedIn();
        TForm1* main = app_->main();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        auto* widget = main->findChild<QWidget*>(control);
        // Only a visible control can be under the pointer, so a hidden one would test nothing.
        QVERIFY(widget && widget->isVisible());
        const QPoint before = main->pos();
        // `at` is in the main window's coordinates, because the press goes to the window handle
        // and not to the widget itself.
        const QPoint at = widget->mapTo(main, widget->rect().center());
        // Through the window, as the desktop delivers it: the widget under the pointer gets the
        // press and the menu request.
        QTest::mousePress(main->windowHandle(), Qt::RightButton, {}, at);
        QMenu* menu = main->PopupMenu1();
        QVERIFY(menu->isVisible());
        // At the pointer (turned up or left where the screen ends).
        QVERIFY(menu->geometry().adjusted(-2, -2, 2, 2).contains(main->mapToGlobal(at)));
        // The menu is closed before the release, so the release reaches the window. The unchanged
        // position then shows that a right press starts no drag.
        menu->close();
        QTest::mouseRelease(main->windowHandle(), Qt::RightButton, {}, at);
        QCOMPARE(main->pos(), before);
    }

    // Showing the main window from the tray without a prior hide has recorded nothing, so each
    // listed window ends hidden, including 2, 6 and 12, which were showing.
    void restoreWithoutHidingHidesTheListedWindows()
    {
        app_->createSignedIn();
        TForm1* main = app_->main();
        for (int n : {2, 6, 12})
            form(n)->show();
        main->N3Click();
        QVERIFY(main->isVisible());
        for (int n : kTrayForms)
            QVERIFY(!form(n)->isVisible());
    }

    // Without a tray, closing cannot hide to one, so the window minimises instead and leaves the
    // other windows (here form 2) as they were.
    void withoutATrayTheCloseButtonMinimises()
    {
        TForm1::setTrayAvailableForTesting(false);
        app_->createSignedIn();
        TForm1* main = app_->main();
        main->show();
        form(2)->show();
        main->Image14Click();
        QVERIFY(main->isMinimized());
        QVERIFY(form(2)->isVisible());
        // The tray menu is then a right click on the window away.
        QCOMPARE(main->contextMenuPolicy(), Qt::CustomContextMenu);
    }

    // A double click restores only when both a name and a password are stored; an empty one in
    // either row keeps everything hidden.
    void trayDoubleClickNeedsNameAndPassword_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("restores");
        QTest::newRow("both") << "cuixiao01"
                              << "secret01" << true;
        QTest::newRow("no password") << "cuixiao01"
                                     << "" << false;
        QTest::newRow("no name") << ""
                                 << "secret01" << false;
    }
    void trayDoubleClickNeedsNameAndPassword()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        app_->createSignedIn();
        TForm1* main = app_->main();
        main->show();
        form(6)->show();
        main->Image14Click();
        // The credentials are replaced after the hide, so the check is made at double-click time
        // and not at sign-in.
        qz::clientState().setCredentials(userName, password);
        emit main->TrayIcon1()->activated(QSystemTrayIcon::DoubleClick);
        QTEST(main->isVisible(), "restores");
        // Window 6 was hidden along with the main window, so it comes back exactly when the main
        // window does.
        QTEST(form(6)->isVisible(), "restores");
    }

    // Each command appears as a link and as a menu item, and both must show the same window.
    void commandsShowTheirWindows_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("window");
        QTest::newRow("云端影视 link") << "Label5" << 15;
        QTest::newRow("云端影视 menu") << "N15" << 15;
        QTest::newRow("搜索设置 link") << "Label7" << 14;
        QTest::newRow("搜索设置 menu") << "N11" << 14;
        QTest::newRow("定时关机 link") << "Label11" << 16;
        QTest::newRow("定时关机 menu") << "N16" << 16;
        QTest::newRow("观看历史 link") << "Label14" << 18;
        QTest::newRow("观看历史 menu") << "N17" << 18;
        QTest::newRow("disc-bag picture") << "Image20" << 12;
        QTest::newRow("disc-bag normal picture") << "Image5" << 12;
        QTest::newRow("我的盘包 menu") << "N14" << 12;
    }
    void commandsShowTheirWindows()
    {
        QFETCH(QString, control);
        QFETCH(int, window);
        app_->createSignedIn();
        app_->main()->show();
        activate(app_->main(), control);
        QVERIFY(form(window)->isVisible());
        // These commands only show, in contrast with the toggling commands below.
        activate(app_->main(), control);  // a second time it stays
        QVERIFY(form(window)->isVisible());
    }

    void togglesCloseAShowingWindow_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("title");
        QTest::newRow("publish") << "Image3" << 4 << "发布资源";
        QTest::newRow("chat board") << "Image7" << 6 << "翠鸮聊天板";
        QTest::newRow("promoter page") << "N6" << 11 << "翠鸮快映推广员申请";
    }
    // Show, hide, show again: each activation flips the window, and the title is checked while it
    // shows.
    void togglesCloseAShowingWindow()
    {
        QFETCH(QString, control);
        QFETCH(int, window);
        app_->createSignedIn();
        app_->main()->show();
        activate(app_->main(), control);
        QVERIFY(form(window)->isVisible());
        QTEST(form(window)->windowTitle(), "title");
        activate(app_->main(), control);
        QVERIFY(!form(window)->isVisible());
        activate(app_->main(), control);
        QVERIFY(form(window)->isVisible());
    }

    // The promoter window already has its fixed 735x505 size before it is ever shown.
    void promoterPageLoadsOnEveryShow()
    {
        app_->createSignedIn();
        auto* promoter = qz::test::form<qz::TForm11>();
        QCOMPARE(static_cast<QWidget*>(promoter)->size(), QSize(735, 505));
        QList<QUrl> asked;
        // The hook records each address the view is asked to open. Returning false loads nothing,
        // so no server is needed.
        promoter->webView()->setNavigationHook([&asked](const QUrl& url) {
            asked << url;
            return false;  // no page needed
        });
        app_->main()->N6Click();
        // The request reaches the hook through the event loop, hence the timed wait.
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, qz::test::kServerWait);
        QCOMPARE(asked.first(), qz::servicePageUrl(QStringLiteral("/tuiguang.html")));
        // Service pages are built on the default service address, which in this fixture is the
        // loopback address on port 1.
        QCOMPARE(asked.first().toString(), QStringLiteral("http://127.0.0.1:1/tuiguang.html"));
        // The first repeat hides the window and the second shows it again, and that second show
        // must ask for the page once more (two requests in all).
        app_->main()->N6Click();
        app_->main()->N6Click();
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, qz::test::kServerWait);
    }

    void liveTelevisionOpensNormalAndCentred_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("电视直播 link") << "Label6";
        QTest::newRow("翠鸮快映直播系统 menu") << "N12";
    }
    void liveTelevisionOpensNormalAndCentred()
    {
        QFETCH(QString, control);
        app_->createSignedIn();
        app_->main()->show();
        qz::TForm13* player = qz::test::form<qz::TForm13>();
        QWidget* window = static_cast<QWidget*>(player);
        QList<QUrl> asked;
        player->webView()->setNavigationHook([&asked](const QUrl& url) {
            asked << url;
            return false;
        });
        // Starting maximised proves that the command brings the window back to its normal state.
        window->showMaximized();
        activate(app_->main(), control);
        QVERIFY(window->isVisible());
        QVERIFY(!window->isMaximized());
        QCOMPARE(window->size(), QSize(1020, 600));
        const QRect screen = window->screen()->geometry();
        // Centred on its screen: on a 1920x1080 screen at the origin this gives (450, 240).
        QCOMPARE(window->pos(),
                 QPoint(screen.x() + (screen.width() - 1020) / 2, screen.y() + (screen.height() - 600) / 2));
        QCOMPARE(window->windowTitle(), QStringLiteral("翠鸮快映电视直播-付费频道免费看！"));
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, qz::test::kServerWait);
        QCOMPARE(asked.first().toString(), QStringLiteral("http://127.0.0.1:1/tv.html"));
    }

    void makersPagesOpenInTheBrowser_data()
    {
        QTest::addColumn<QString>("control");
        // An empty configuredSite leaves the build's sites in place.
        QTest::addColumn<QString>("configuredSite");  // empty: the build's
        QTest::addColumn<QString>("address");
        const QUrl site(QStringLiteral(QZ_MAKER_SITE));
        const QUrl filmSite(QStringLiteral(QZ_FILM_SITE));
        QTest::newRow("官方网站") << "N1" << QString() << site.toString();
        QTest::newRow("翠鸮电影网直播系统")
            << "N21" << QString() << filmSite.resolved(QUrl(QStringLiteral("/Plus/Live/"))).toString();
        QTest::newRow("官方网站, configured") << "N1"
                                              << "https://maker.example/qz/"
                                              << "https://maker.example/qz/";
        QTest::newRow("直播, configured") << "N21"
                                          << "https://film.example/qz/"
                                          << "https://film.example/Plus/Live/";
    }
    void makersPagesOpenInTheBrowser()
    {
        QFETCH(QString, control);
        QFETCH(QString, configuredSite);
        qz::ProgramConfig config = qz::ProgramConfig::buildDefaults();
        if (!configuredSite.isEmpty())
            (control == "N1" ? config.makerSite : config.filmSite) = configuredSite;
        const qz::ServiceAddress service = qz::ServiceProxy::defaultAddress();
        qz::applyProgramConfig(config);
        qz::ServiceProxy::setDefaultAddress(service);  // the fixture's closed port stays
        // The guard puts back the build defaults and the same address even when a check returns
        // early, so later rows start from the build's configuration.
        const auto restore = qScopeGuard([service] {
            qz::applyProgramConfig(qz::ProgramConfig::buildDefaults());
            qz::ServiceProxy::setDefaultAddress(service);
        });
        app_->createSignedIn();
        activate(app_->main(), control);
        // Exactly one browser request is made. The endsWith check pins the path's shape
        // independently of the expected column.
        const auto opened = app_->platform.RequestsOf(RecordingPlatform::RequestKind::OpenInInternetExplorer);
        QCOMPARE(opened.size(), 1);
        QTEST(opened.first().target, "address");
        QVERIFY(opened.first().target.endsWith(control == "N21" ? "/Plus/Live/" : "/"));
    }

    // The update link starts AutoUpdate.exe from the program folder with no arguments and shows no
    // box before doing so.
    void updateLinkStartsTheUpdaterWithoutAsking()
    {
        app_->createSignedIn();
        app_->main()->Label16Click();
        const auto started = app_->platform.RequestsOf(RecordingPlatform::RequestKind::StartProgram);
        QCOMPARE(started.size(), 1);
        QCOMPARE(started.first().target, qz::appPath(QStringLiteral("AutoUpdate.exe")));
        QVERIFY(started.first().arguments.isEmpty());
        QCOMPARE(started.first().workingFolder, qz::appDir());
        QVERIFY(app_->dialogs.boxes.isEmpty());
    }

    // No service answers here, so the update button neither asks anything nor starts a program.
    void updateButtonWithoutServiceSaysNothing()
    {
        app_->createSignedIn();
        app_->main()->Image11Click();
        QVERIFY(app_->dialogs.boxes.isEmpty());
        QVERIFY(app_->platform.RequestsOf(RecordingPlatform::RequestKind::StartProgram).isEmpty());
    }

    void signInFillsStatusTrayAndKeywordBox_data()
    {
        // The bytes are written as they stand. The file must end up in the place createSignedIn
        // reads it from.
        QTest::addColumn<QByteArray>("file");  // set/keyword.ini, code page 936; empty: no file
        QTest::addColumn<QStringList>("items");
        QTest::newRow("no history file") << QByteArray() << QStringList{};
        // Keys count0 through count3 (four keys for count=3) are all read, and the empty count2 is
        // dropped, which leaves three items.
        QTest::newRow("three keywords, one empty")
            << QByteArray("[main]\r\ncount=3\r\ncount0=\xb9\xa6\xb7\xf2\r\ncount1=abc\r\ncount2=\r\ncount3=xyz\r\n")
            << QStringList{QStringLiteral("功夫"), "abc", "xyz"};
    }
    void signInFillsStatusTrayAndKeywordBox()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, items);
        // With no file written, the box stays empty and its current text must equal
        // items.value(0), the empty string.
        if (!file.isEmpty()) {
            QFile out(app_->path(QStringLiteral("set/keyword.ini")));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        app_->createSignedIn(QStringLiteral("cuixiao01"));
        TForm1* main = app_->main();
        QCOMPARE(main->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("[cuixiao01]已登录"));
        QVERIFY(main->TrayIcon1()->isVisible());
        auto* box = main->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        QStringList shown;
        for (int i = 0; i < box->count(); ++i)
            shown << box->itemText(i);
        QCOMPARE(shown, items);
        QCOMPARE(box->currentText(), items.value(0));
    }

    void withoutSignInTheTrayIconStaysHidden()
    {
        // An empty name counts as no sign-in: the tray icon stays hidden and Label1 keeps its
        // placeholder text.
        app_->createSignedIn(QString());
        TForm1* main = app_->main();
        QVERIFY(!main->TrayIcon1()->isVisible());
        QCOMPARE(main->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("登录信息"));
    }

    void clearingTheHistoryAsksFirst_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    // The file names keys count0 and count1 under count=1, which yields the two items checked
    // below.
    void clearingTheHistoryAsksFirst()
    {
        QFETCH(bool, yes);
        const QString file = app_->path(QStringLiteral("set/keyword.ini"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("[main]\r\ncount=1\r\ncount0=a\r\ncount1=b\r\n");
        out.close();
        app_->createSignedIn();
        auto* box = app_->main()->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        QCOMPARE(box->count(), 2);
        // The queued answer replies to the question that follows. Yes brings a second box, empties
        // the box and deletes the file; no leaves all three as they were.
        app_->dialogs.answers << yes;
        activate(app_->main(), QStringLiteral("Label12"));
        QCOMPARE(app_->dialogs.boxes.first().text, QStringLiteral("确定要清除搜索记录吗？"));
        QCOMPARE(app_->dialogs.boxes.first().caption, QStringLiteral("提示信息"));
        QCOMPARE(app_->dialogs.boxes.size(), yes ? 2 : 1);
        if (yes)
            QCOMPARE(app_->dialogs.boxes.last().text, QStringLiteral("清除完毕！"));
        QCOMPARE(box->count(), yes ? 0 : 2);
        QCOMPARE(box->currentText().isEmpty(), yes);
        QCOMPARE(QFile::exists(file), !yes);
    }

    // No answer is queued. The window stays visible and the heartbeat worker still exists after
    // the question.
    void exitAsksAndNoKeepsRunning()
    {
        app_->createSignedIn();
        TForm1* main = app_->main();
        main->show();
        activate(main, QStringLiteral("N2"));
        QCOMPARE(app_->dialogs.boxes.size(), 1);
        QCOMPARE(app_->dialogs.boxes.first().text, QStringLiteral("您想要退出程序吗？"));
        QCOMPARE(app_->dialogs.boxes.first().caption, QStringLiteral("关闭程序"));
        QVERIFY(main->isVisible());
        QVERIFY(main->heartbeatWorker());
    }

    // Leaving from the tray while the window is hidden: after yes, the heartbeat worker is gone
    // and the tray icon is hidden.
    void exitFromTheTrayClosesTheHiddenWindow()
    {
        app_->createSignedIn();
        TForm1* main = app_->main();
        main->show();
        main->Image14Click();
        app_->dialogs.answers << true;
        main->N2Click();
        QVERIFY(!main->heartbeatWorker());
        QVERIFY(!main->TrayIcon1()->isVisible());
    }

    // The tray icon's context menu is the same menu the window uses.
    void trayMenuItemsInOrder()
    {
        app_->createSignedIn();
        QMenu* menu = app_->main()->PopupMenu1();
        QCOMPARE(app_->main()->TrayIcon1()->contextMenu(), menu);
        QStringList items;
        for (QAction* a : menu->actions())
            items << a->objectName() + '=' + (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(items, QStringList({"N6=推广员申请及说明", "N7=-", "N16=定时关机", "N3=显示主界面", "N14=我的盘包",
                                     "N4=-", "N8=清除搜索记录", "N11=搜索设置", "N5=-", "N17=观看历史", "N15=云端影视",
                                     "N1=官方网站", "N10=电视直播", "N9=-", "N2=退出程序"}));
        QStringList live;
        // Index 12 is N10 (电视直播), whose submenu holds the two live entries.
        for (QAction* a : menu->actions().at(12)->menu()->actions())
            live << a->objectName() + '=' + (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(live, QStringList({"N12=翠鸮快映直播系统", "N13=-", "N21=翠鸮电影网直播系统"}));
    }

    void windowLooksAsDesigned()
    {
        app_->createSignedIn();
        TForm1* main = app_->main();
        QCOMPARE(main->size(), QSize(708, 502));
        // The window has no system frame, which is why it drags itself by its own handles.
        QVERIFY(main->windowFlags().testFlag(Qt::FramelessWindowHint));
        // Every picture drew (a missing resource leaves an empty label).
        for (auto* label : main->findChildren<qz::ClickableLabel*>()) {
            // Only labels named Image* are pictures; the text labels are skipped.
            if (label->objectName().startsWith(QLatin1String("Image")))
                QVERIFY2(!label->pixmap().isNull(), qPrintable(label->objectName()));
        }
        QCOMPARE(main->findChild<QLabel*>(QStringLiteral("Label4"))->text(), QStringLiteral("3.073"));
        QVERIFY(main->findChild<QLabel*>(QStringLiteral("Label16"))->isHidden());
        auto* button = main->findChild<QPushButton*>(QStringLiteral("Button1"));
        QCOMPARE(button->text(), QStringLiteral("搜一下"));
        // The search button exists but lies outside the window's visible rectangle.
        QVERIFY(!main->rect().intersects(button->geometry()));  // outside the visible area
        auto* box = main->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        QVERIFY(box->isEditable());
        QCOMPARE(box->font().pixelSize(), 21);
        QCOMPARE(box->font().families().value(0), QStringLiteral("Tahoma"));

        // For people to look at: the window as drawn offscreen.
        box->setEditText(QStringLiteral("功夫熊猫"));
        main->show();
        // The short wait lets the window paint before it is grabbed into QZ_TEST_OUTPUT_DIR.
        QTest::qWait(50);
        const QString shot = QStringLiteral(QZ_TEST_OUTPUT_DIR "/main-window.png");
        QVERIFY(main->grab().save(shot));
    }
};

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
