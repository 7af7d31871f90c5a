// The program's start: a second copy is refused with its message and no window; without a
// signed-in user the run ends before the main window shows; a signed-in run creates every
// window in order, shows the main window and ends with it.
#include "AppFixture.h"
#include "Worker.h"

#include "AllForms.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

using qz::RecordingPlatform;
using qz::TForm1;
using qz::test::AppFixture;

namespace {

QApplication& application()
{
    return *static_cast<QApplication*>(QCoreApplication::instance());
}

// Counts the show events of the window it watches.
class ShowSpy : public QObject {
public:
    int shows = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return QObject::eventFilter(watched, event);
    }
};

QList<QWidget*> registry()
{
    return qz::test::allForms();
}

}  // namespace

class TestProgramEntry : public QObject {
    Q_OBJECT
    std::unique_ptr<AppFixture> app_;

private slots:
    void init() { app_ = std::make_unique<AppFixture>(); }
    void cleanup() { app_.reset(); }

    void secondCopyIsRefused()
    {
        app_->platform.SetSingleInstanceResult(false);
        bool signInRan = false;
        TForm1::setSignInRunnerForTesting([&](TForm1&) { signInRan = true; });

        QCOMPARE(qz::runProgram(application()), 0);

        const auto locks = app_->platform.RequestsOf(RecordingPlatform::RequestKind::SingleInstance);
        QCOMPARE(locks.size(), 1);
        QCOMPARE(locks.first().target, QStringLiteral("cuixiao777"));
        QCOMPARE(app_->dialogs.boxes.size(), 1);
        QCOMPARE(app_->dialogs.boxes.first().question, false);
        QCOMPARE(app_->dialogs.boxes.first().text,
                 QStringLiteral("系统中已经运行了本程序，请查看系统右下角托盘图标。"));
        QCOMPARE(app_->dialogs.boxes.first().caption, QStringLiteral("系统信息"));
        QVERIFY(!signInRan);
        for (QWidget* window : registry())
            QVERIFY(!window);
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void withoutUserTheMainWindowNeverShows()
    {
        ShowSpy spy;
        QList<QWidget*> duringSignIn;
        TForm1::setSignInRunnerForTesting([&](TForm1& main) {
            main.installEventFilter(&spy);
            duringSignIn = registry();
        });

        QCOMPARE(qz::runProgram(application()), 0);

        // The sign-in ran while the main window was being created, before any other window.
        QVERIFY(duringSignIn.first());
        QCOMPARE(duringSignIn.count(nullptr), duringSignIn.size() - 1);
        QCOMPARE(spy.shows, 0);
        for (QWidget* window : registry())
            QVERIFY(!window);
        QVERIFY(app_->dialogs.boxes.isEmpty());
    }

    void signedInRunShowsTheMainWindowAndEndsWithIt()
    {
        QDir(app_->path(QStringLiteral("set"))).removeRecursively();
        TForm1::setSignInRunnerForTesting([](TForm1& main) {
            qz::clientState().setCredentials(QStringLiteral("cuixiao01"), QStringLiteral("secret01"));
            main.SignedIn(QStringLiteral("cuixiao01"));
        });
        bool mainShown = false;
        QList<QWidget*> whileRunning;
        // Once the loop runs: look, then leave through the tray menu's "退出程序".
        QTimer::singleShot(0, [&] {
            TForm1* main = qz::test::form<qz::TForm1>();
            mainShown = main && main->isVisible();
            whileRunning = registry();
            app_->dialogs.answers << true;
            if (main)
                main->N2Click();
            else
                QCoreApplication::quit();
        });

        QCOMPARE(qz::runProgram(application()), 0);

        QVERIFY(mainShown);
        QVERIFY(!whileRunning.contains(nullptr));
        // The heartbeat and the version check ran during the run; none outlives it.
        QCOMPARE(qz::Worker::runningCount(), 0);
        QCOMPARE(app_->dialogs.boxes.size(), 1);
        QCOMPARE(app_->dialogs.boxes.first().text, QStringLiteral("您想要退出程序吗？"));
        QVERIFY(QDir(app_->path(QStringLiteral("set"))).exists());  // made at first start
        for (QWidget* window : registry())
            QVERIFY(!window);
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("翠鸮快映"));
    }

    void standardButtonsSpeakChinese()
    {
        qz::prepareApplication(application());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("是(&Y)"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    }
};

QTEST_MAIN(TestProgramEntry)
#include "TestProgramEntry.moc"
