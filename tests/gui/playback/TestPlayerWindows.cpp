// The player-path dialog (manual choice and its name check, automatic detection, the path kept
// in set\qvodset.ini, the not-found panel and the installer link) and the web player window
// (always on top kept in set\chkset.ini, the page stopped on close, its own top-level window).
#include "PlaybackFixture.h"

#include "ClickableLabel.h"
#include "IniFile.h"
#include "PlayerPathChoice.h"

#include <QCheckBox>
#include <QLabel>

using qz::PlayerPathChoice;
using qz::RecordingPlatform;
using qz::TForm13;
using qz::TForm19;
using qz::test::PlaybackFixture;

namespace {

// Label5 shows this text whenever no path is stored or chosen. A freshly built dialog with nothing
// in set/qvodset.ini starts with it, and a blank manual choice or an empty detection result brings
// it back.
const QString kNotChosen = QStringLiteral("当前未手动指定快播安装路径");
// manualChoice stores this path before each row, so rows that are refused or cancelled must still
// show and keep it.
const QString kRemembered = QStringLiteral("/opt/qvod/QvodPlayer.exe");

// Reads the text of the child named Label5, which shows the current player path. The pointer is
// used unchecked, so every dialog passed here must have that child.
QString label5(const TForm19& dialog)
{
    return dialog.findChild<QLabel*>(QStringLiteral("Label5"))->text();
}

}  // namespace

// Each test function, and each data row, gets its own PlaybackFixture from init(), and cleanup()
// drops it.
class TestPlayerWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<PlaybackFixture> fx_;

    // The "(none)" default tells a missing key apart from a stored empty string, so a test can see
    // that nothing was written.
    QString storedPath() const
    {
        return qz::IniFile(fx_->app.path(QStringLiteral("set/qvodset.ini")))
            .readString(u"qvod", u"path", QStringLiteral("(none)"));
    }
    // Writes the same key that storedPath() reads, standing for a path kept by an earlier run.
    void rememberPath(const QString& path)
    {
        qz::IniFile(fx_->app.path(QStringLiteral("set/qvodset.ini"))).writeString(u"qvod", u"path", path);
    }

private slots:
    void init() { fx_ = std::make_unique<PlaybackFixture>(); }
    void cleanup() { fx_.reset(); }

    // The name check ignores case, since the capitalised name is accepted. It compares the whole
    // file name, since "myqvodplayer.exe" is refused even though it ends with the accepted name. A
    // blank choice is accepted and clears the path, and cancelling changes nothing and shows no
    // box.
    void manualChoice_data()
    {
        QTest::addColumn<std::optional<QString>>("chosenFile");  // nullopt: cancelled
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("refused");

        QTest::newRow("player name in capitals")
            << std::optional<QString>(R"(D:\Tools\QVODPLAYER.EXE)") << R"(D:\Tools\QVODPLAYER.EXE)" << false;
        QTest::newRow("Linux program name")
            << std::optional<QString>("/usr/local/bin/qvodplayer") << "/usr/local/bin/qvodplayer" << false;
        // A refused file leaves Label5 and chosenPath() at the remembered path and shows one
        // message box.
        QTest::newRow("another program") << std::optional<QString>("/opt/tools/player.exe") << kRemembered << true;
        QTest::newRow("name only ends like the player")
            << std::optional<QString>("/opt/tools/myqvodplayer.exe") << kRemembered << true;
        QTest::newRow("blank choice clears it") << std::optional<QString>("  ") << kNotChosen << false;
        QTest::newRow("cancelled") << std::optional<QString>() << kRemembered << false;
    }

    // Each row starts from kRemembered in the ini file and a dialog that shows it, then runs one
    // manual choice through the injected chooser.
    void manualChoice()
    {
        QFETCH(std::optional<QString>, chosenFile);
        QFETCH(QString, label);
        QFETCH(bool, refused);
        rememberPath(kRemembered);
        TForm19 dialog;
        QCOMPARE(label5(dialog), kRemembered);
        // The chooser is replaced so that Label4Click() gets the row's answer instead of opening a
        // real file dialog. The lambda holds its own copy of chosenFile.
        TForm19::setFileChooserForTesting([chosenFile](QWidget*) { return chosenFile; });

        dialog.Label4Click();

        QCOMPARE(label5(dialog), label);
        QCOMPARE(dialog.chosenPath(), label);
        // Refused rows raise exactly one box, and every other row raises none.
        QCOMPARE(fx_->app.dialogs.boxes.size(), refused ? 1 : 0);
        if (refused)
            QCOMPARE(fx_->app.dialogs.boxes[0].text, QStringLiteral("请选择快播安装目录中的QvodPlayer.exe文件!"));
        // Kept only when the dialog closes.
        QCOMPARE(storedPath(), kRemembered);
        // The dialog is shown first so that closing it goes through the same path as a user
        // closing the window. Only then is the label's path written to the ini file.
        dialog.show();
        dialog.close();
        QCOMPARE(storedPath(), label);
        // A dialog built after the close reads the stored path back into Label5. The temporary
        // stays alive until label5() returns.
        QCOMPARE(label5(TForm19()), label);
    }

    void automaticDetection_data()
    {
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("label");
        QTest::newRow("the system's player") << "/usr/bin/QvodPlayer"
                                             << "/usr/bin/QvodPlayer";
        // An empty detection result leaves Label5 at kNotChosen, and that text is what gets
        // stored.
        QTest::newRow("nothing known at all") << QString() << kNotChosen;
    }

    void automaticDetection()
    {
        QFETCH(QString, found);
        QFETCH(QString, label);
        // The fake platform hands this value back from its player search. No earlier path is
        // stored, so the new dialog starts at kNotChosen.
        fx_->app.platform.SetQvodPlayerPath(found);
        TForm19 dialog;
        QCOMPARE(label5(dialog), kNotChosen);
        // Emitting clicked() directly runs the detection handler without a mouse event.
        dialog.findChild<qz::ClickableLabel*>(QStringLiteral("Label6"))->clicked();
        QCOMPARE(label5(dialog), label);
        // One click makes exactly one detection call.
        QCOMPARE(fx_->app.platform.FindQvodPlayerCalls(), 1);
        dialog.show();
        // Even leaving with Esc stores what detection put in Label5, unlike a manual choice, which
        // the tests only check through close().
        dialog.reject();  // Esc
        QCOMPARE(storedPath(), label);
    }

    // Detection first yields a path under "none/" where no file is ever made. Clicking Label6
    // keeps that path. The platform is then made to report a real file, yet LaunchQvodPlayer still
    // uses the kept path: it starts no process and brings the dialog back.
    void detectedPathIsUsedEvenWhenNoFileIsThere()
    {
        // The configured fallback of a system without the player: plays keep coming back here.
        fx_->app.platform.SetQvodPlayerPath(fx_->app.path(QStringLiteral("none/QvodPlayer.exe")));
        fx_->app.createSignedIn();
        // createSignedIn() made the application's own TForm19, which form<>() returns, so the
        // launch below acts on this same instance.
        TForm19* dialog = qz::test::form<qz::TForm19>();
        dialog->Label6Click();
        const QString player = fx_->makeFile(QStringLiteral("real/QvodPlayer.exe"));
        fx_->app.platform.SetQvodPlayerPath(player);  // the system would find this one now
        qz::LaunchQvodPlayer({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("a")});
        QVERIFY(fx_->starts().isEmpty());
        QVERIFY(dialog->isVisible());
    }

    void panelAndInstallerLink()
    {
        TForm19 dialog;
        auto* panel = dialog.findChild<QWidget*>(QStringLiteral("Panel1"));
        dialog.ShowPlayerNotFound();
        QVERIFY(panel->isVisible());
        dialog.hide();
        // The panel turned on by ShowPlayerNotFound() is hidden again here, so the manual-choice
        // view never shows the not-found notice.
        dialog.ShowForManualChoice();
        QVERIFY(dialog.isVisible());
        QVERIFY(!panel->isVisible());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
        QCOMPARE(dialog.size(), QSize(373, 305));

        dialog.findChild<qz::ClickableLabel*>(QStringLiteral("Image1"))->clicked();
        // Clicking Image1 records one request of the browser-open kind. Only its scheme and its
        // trailing file name are checked, not the host.
        const auto opened = fx_->app.platform.RequestsOf(RecordingPlatform::RequestKind::OpenInInternetExplorer);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].target, TForm19::installerAddress());
        QVERIFY(opened[0].target.startsWith(QStringLiteral("http")));
        QVERIFY(opened[0].target.endsWith(QStringLiteral("/QvodSetupPlus5.exe")));
    }

    void alwaysOnTopIsKeptAcrossRuns_data()
    {
        QTest::addColumn<QByteArray>("storedBefore");  // set\chkset.ini before the run; empty: none
        QTest::addColumn<bool>("onTopWhenShown");
        // With no file, the checkbox defaults to unchecked and the window is not on top.
        QTest::newRow("no file") << QByteArray() << false;
        QTest::newRow("kept on") << QByteArray("[chk]\r\nchk1=1\r\n") << true;
        QTest::newRow("kept off") << QByteArray("[chk]\r\nchk1=0\r\n") << false;
    }

    void alwaysOnTopIsKeptAcrossRuns()
    {
        QFETCH(QByteArray, storedBefore);
        QFETCH(bool, onTopWhenShown);
        // The ini file is written only for rows that supply content, so the "no file" row really
        // starts without one.
        if (!storedBefore.isEmpty())
            fx_->makeFile(QStringLiteral("set/chkset.ini"), storedBefore);
        // It is held in a unique_ptr so it can be destroyed before a second window reads the saved
        // state.
        auto player = std::make_unique<TForm13>();
        // It has no parent, so it is a top-level window of its own.
        QVERIFY(!player->parentWidget());
        QVERIFY(player->isWindow());
        player->show();
        auto* box = player->findChild<QCheckBox*>(QStringLiteral("CheckBox1"));
        QCOMPARE(box->isChecked(), onTopWhenShown);
        // QTRY_COMPARE polls, so a window flag set some time after show() still counts.
        QTRY_COMPARE(player->windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTopWhenShown);

        // The user's click: applied and written at once.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
        QCOMPARE(box->isChecked(), !onTopWhenShown);
        QTRY_COMPARE(player->windowFlags().testFlag(Qt::WindowStaysOnTopHint), !onTopWhenShown);
        QVERIFY(player->isVisible());
        // Each change of the on-top state is also sent to the platform, and the last recorded
        // request must carry the new state.
        const auto requests = fx_->app.platform.RequestsOf(RecordingPlatform::RequestKind::SetAlwaysOnTop);
        QVERIFY(!requests.isEmpty());
        QCOMPARE(requests.last().onTop, !onTopWhenShown);
        // The default is the old state, so a missing key fails the check instead of passing by
        // chance.
        QCOMPARE(qz::IniFile(fx_->app.path(QStringLiteral("set/chkset.ini"))).readBool(u"chk", u"chk1", onTopWhenShown),
                 !onTopWhenShown);

        // The next run shows the window as it was left.
        player.reset();
        // A second window reads set/chkset.ini as the click left it, and must show both the
        // checkbox and the flag flipped.
        TForm13 next;
        next.show();
        QCOMPARE(next.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked(), !onTopWhenShown);
        QTRY_COMPARE(next.windowFlags().testFlag(Qt::WindowStaysOnTopHint), !onTopWhenShown);
    }

    void closingStopsThePageAndOnlyHides()
    {
        // A QPointer is nulled if the widget is deleted, so the later QVERIFY(player) shows that
        // closing only hid the window.
        QPointer<TForm13> player = new TForm13();
        // PlayPage() loads the data: URL and sets the title. It also shows the window maximized,
        // as the next checks require.
        player->PlayPage(QStringLiteral("data:text/html,<h1>playing</h1>"), QStringLiteral("正在播放:x"));
        QVERIFY(player->isVisible());
        QVERIFY(player->isMaximized());
        QCOMPARE(player->windowTitle(), QStringLiteral("正在播放:x"));
        QCOMPARE(qz::test::headingOf(player->webView()), QStringLiteral("playing"));

        QVERIFY(player->close());
        QVERIFY(player);
        QVERIFY(!player->isVisible());
        // Closing swaps the page for about:blank, which stops what was playing.
        QCOMPARE(player->webView()->url(), QUrl(QStringLiteral("about:blank")));
        // The test waits, up to kServerWait, for the blank load to finish before deleting the
        // window. The window has no parent, so it is deleted by hand.
        QTRY_VERIFY_WITH_TIMEOUT(!player->webView()->isBusy(), qz::test::kServerWait);
        delete player;
    }
};

QTEST_MAIN(TestPlayerWindows)
#include "TestPlayerWindows.moc"
