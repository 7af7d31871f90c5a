// The login window against a real qzserver: signing in (the signal, the run state, the status),
// a refusal shown whole, a retired client version, registration and password change through
// their tabs, and the banner page of the service host.
#include "LoginTestSupport.h"

#include "ServerProcess.h"
#include "ServiceProxy.h"
#include "TestWaits.h"
#include "TextForms.h"

#include <QSignalSpy>
#include <QTimer>

using namespace Qt::StringLiterals;
using qz::TFormlogin;
using namespace qz::test;

namespace {

// The client version that each window and each direct service call in these tests sends, unless a
// test picks an older one to be refused.
const QString kVersion = u"3.073"_s;

// Runs the script in the view and waits up to kServerWait for its callback. On timeout it returns
// the text "<timeout>", so a comparison then fails with a readable value.
QVariant evaluate(qz::HtmlView& view, const QString& script)
{
    QVariant result;
    bool done = false;
    view.runScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, kServerWait))
        return u"<timeout>"_s;
    return result;
}

}  // namespace

// One qzserver, started in initTestCase, serves every test. Each test builds its own LoginFixture
// and window, and signs in under a new account name.
class TestLoginFormService : public QObject {
    Q_OBJECT

    ServerProcess server_;
    // Counts the names handed out. newName pads it to three digits, so the first call gives
    // "login001" and the tenth gives "login010".
    int accounts_ = 0;

    // A fresh account name for every test, so the tests share one server.
    QString newName() { return u"login%1"_s.arg(++accounts_, 3, 10, QLatin1Char('0')); }

    // Registers through the service and then checks that a login with the same password replies
    // with text containing "功". If it does not, the registration reply is printed.
    static void registerDirectly(const QString& name, const QString& password, const QString& safecode)
    {
        const QString reply = qz::ServiceProxy().userReg(name, password, safecode, QString());
        QVERIFY2(qz::ServiceProxy().UserLogin(name, password, kVersion).contains(u"功"_s), qPrintable(reply));
    }

private slots:
    // Every test needs the server, so a failed start stops the case and prints the server's error
    // text.
    void initTestCase() { QVERIFY2(server_.start(), qPrintable(server_.errorText())); }

    void signInFillsTheRunStateAndCloses()
    {
        LoginFixture fixture;
        const QString name = newName();
        registerDirectly(name, u"secret12"_s, u"safe1234"_s);

        TFormlogin window(kVersion);
        QString userAtSignal;
        QString statusAtSignal;
        // This connection reads the run state at the moment signedIn is emitted. It shows that the
        // user name is stored before the signal fires, not after.
        connect(&window, &TFormlogin::signedIn, &window, [&] { userAtSignal = qz::clientState().userName(); });
        QSignalSpy signedIn(&window, &TFormlogin::signedIn);
        // exec() blocks, so the sign-in is queued with a zero delay to run inside the dialog's own
        // event loop. A successful sign-in ends that loop with Accepted.
        QTimer::singleShot(0, &window, [&] { signIn(window, name, u"secret12"_s); });
        QCOMPARE(window.exec(), int(QDialog::Accepted));

        QCOMPARE(signedIn.count(), 1);
        QCOMPARE(signedIn.first().first().toString(), name);
        QCOMPARE(userAtSignal, name);
        QCOMPARE(qz::clientState().userName(), name);
        QCOMPARE(qz::clientState().password(), u"secret12"_s);
        QCOMPARE(statusText(window), u"进入系统"_s);
        QVERIFY(!window.isVisible());
        // A successful sign-in raises no message box.
        QVERIFY(fixture.dialogs.shown.isEmpty());
    }

    void refusalIsShownWhole()
    {
        LoginFixture fixture;
        const QString name = newName();
        registerDirectly(name, u"secret12"_s, u"safe1234"_s);
        // The refusal text is taken straight from the service. The window's status must show
        // exactly this text, not a part of it.
        const QString expected = qz::ServiceProxy().UserLogin(name, u"wrong123"_s, kVersion);
        QVERIFY(!expected.isEmpty());

        TFormlogin window(kVersion);
        QSignalSpy signedIn(&window, &TFormlogin::signedIn);
        window.show();
        signIn(window, name, u"wrong123"_s);
        QCOMPARE(statusText(window), expected);
        QCOMPARE(signedIn.count(), 0);
        QVERIFY(window.isVisible());
        QCOMPARE(qz::clientState().userName(), QString());

        // The same window signs in on the next try.
        signIn(window, name, u"secret12"_s);
        QCOMPARE(signedIn.count(), 1);
    }

    // Answering yes starts the updater and leaves the status empty. Answering no leaves an
    // explanation in the status instead.
    void retiredVersionOffersTheUpdater_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("status");
        QTest::newRow("yes starts the updater") << true << QString();
        QTest::newRow("no explains") << false << u"您使用的版本已经停用，请使用最新版程序。"_s;
    }
    void retiredVersionOffersTheUpdater()
    {
        QFETCH(bool, yes);
        QFETCH(QString, status);
        LoginFixture fixture;
        const QString name = newName();
        registerDirectly(name, u"secret12"_s, u"safe1234"_s);
        // The window sends the version it was given; the server serves nothing older than 3.073.
        const QString retired = u"1.000"_s;
        const QString reply = qz::ServiceProxy().UserLogin(name, u"secret12"_s, retired);
        // The retired reply must hold more than one line, because the question box shows only its
        // first line.
        QVERIFY2(reply.contains(u"请使用最新版"_s) && qz::SplitLines(reply).size() > 1, qPrintable(reply));

        TFormlogin window(retired);
        QSignalSpy signedIn(&window, &TFormlogin::signedIn);
        window.show();
        // The first question the window asks takes this answer. With no scripted answer it would
        // get No.
        fixture.dialogs.answers = {yes};
        signIn(window, name, u"secret12"_s);

        QCOMPARE(fixture.dialogs.shown.size(), 1);
        QVERIFY(fixture.dialogs.shown[0].question);
        QCOMPARE(fixture.dialogs.shown[0].text, qz::SplitLines(reply).first());
        QCOMPARE(fixture.dialogs.shown[0].caption, u"系统信息"_s);
        // The recording platform only logs program starts, so the updater is never actually
        // launched.
        const auto starts = fixture.platform.RequestsOf(qz::RecordingPlatform::RequestKind::StartProgram);
        QCOMPARE(starts.size(), yes ? 1 : 0);
        if (yes) {
            QCOMPARE(starts[0].target, qz::appPath(u"AutoUpdate.exe"_s));
            QCOMPARE(starts[0].arguments, QStringList());
            QCOMPARE(starts[0].workingFolder, qz::appDir());
        }
        QCOMPARE(statusText(window), status);
        QVERIFY(window.isVisible());
        QCOMPARE(signedIn.count(), 0);
        QCOMPARE(qz::clientState().userName(), QString());
    }

    void registrationTabCreatesTheAccount()
    {
        LoginFixture fixture;
        // What the service says to a successful registration, learnt from another account.
        const QString registered = qz::ServiceProxy().userReg(newName(), u"secret12"_s, u"safe1234"_s, QString());
        const QString name = newName();

        TFormlogin window(kVersion);
        window.show();
        showTab(window, 1);
        fillRegistration(window, {name, u"secret12"_s, u"secret12"_s, u"safe1234"_s, u"safe1234"_s});
        // Button3 sends the registration form. The box it raises holds the service's reply text.
        click(window, "Button3");
        QCOMPARE(fixture.dialogs.shown.size(), 1);
        QCOMPARE(fixture.dialogs.shown[0].text, registered);
        QVERIFY(qz::ServiceProxy().UserLogin(name, u"secret12"_s, kVersion).contains(u"功"_s));
        // The sign-in tab is left alone, the registration fields keep their text.
        QCOMPARE(field(window, "LabeledEdit1")->text(), QString());
        QCOMPARE(field(window, "LabeledEdit3")->text(), name);

        // A second try is refused by the service; its words are shown.
        click(window, "Button3");
        // The window has already registered this name, so this direct call gets the same refusal
        // as the window's second try.
        const QString taken = qz::ServiceProxy().userReg(name, u"secret12"_s, u"safe1234"_s, QString());
        QCOMPARE(fixture.dialogs.shown.size(), 2);
        QCOMPARE(fixture.dialogs.shown[1].text, taken);
        QVERIFY(taken != registered);
        QCOMPARE(qz::clientState().userName(), QString());
    }

    void passwordTabChangesThePassword()
    {
        LoginFixture fixture;
        // What the service says to a changed password, learnt from another account.
        const QString other = newName();
        registerDirectly(other, u"secret12"_s, u"safe1234"_s);
        // The reply to a successful change, learnt on the other account with the correct safe
        // code.
        const QString changed = qz::ServiceProxy().ChangePass(other, u"safe1234"_s, u"newpass1"_s);
        const QString name = newName();
        registerDirectly(name, u"secret12"_s, u"safe1234"_s);

        TFormlogin window(kVersion);
        QSignalSpy signedIn(&window, &TFormlogin::signedIn);
        window.show();
        showTab(window, 2);
        // The first try uses a wrong safe code, which leaves the password as it was. The second
        // try, with the right code, does change it.
        fillPasswordChange(window, {name, u"wrongsafe"_s, u"newpass1"_s, u"newpass1"_s});
        click(window, "Button5");
        fillPasswordChange(window, {name, u"safe1234"_s, u"newpass1"_s, u"newpass1"_s});
        click(window, "Button5");
        QCOMPARE(fixture.dialogs.shown.size(), 2);
        // The wrong-safe-code refusal changes nothing on the server, so asking again gives the
        // same text the window showed.
        QCOMPARE(fixture.dialogs.shown[0].text, qz::ServiceProxy().ChangePass(name, u"wrongsafe"_s, u"newpass1"_s));
        QCOMPARE(fixture.dialogs.shown[1].text, changed);
        QCOMPARE(qz::clientState().userName(), QString());

        signIn(window, name, u"secret12"_s);
        QCOMPARE(signedIn.count(), 0);
        // After the change the old password is refused. The status shows the service's words for
        // that refusal.
        QCOMPARE(statusText(window), qz::ServiceProxy().UserLogin(name, u"secret12"_s, kVersion));
        signIn(window, name, u"newpass1"_s);
        QCOMPARE(signedIn.count(), 1);
        QCOMPARE(qz::clientState().password(), u"newpass1"_s);
    }

    void bannerShowsTheServicePageWithoutChrome()
    {
        LoginFixture fixture;
        TFormlogin window(kVersion);
        // The spy is attached before show(), so the page's completion cannot be missed.
        auto* banner = control<qz::HtmlView>(window, "WebBrowser1");
        QSignalSpy complete(banner, &qz::HtmlView::documentComplete);
        window.show();
        QVERIFY(complete.wait(kServerWait));
        // The banner loads login2.html from the test server's base address.
        QCOMPARE(complete.first().first().toUrl(), QUrl(server_.baseUrl() + u"/login2.html"_s));
        // The banner keeps a fixed 399×140 size. Its page body has no border and no scrollbar.
        QCOMPARE(banner->size(), QSize(399, 140));
        QCOMPARE(evaluate(*banner, u"document.body.style.borderStyle"_s).toString(), u"none"_s);
        QCOMPARE(evaluate(*banner, u"document.body.getAttribute('scroll')"_s).toString(), u"no"_s);
    }
};

// QTEST_MAIN creates the application and runs the private slots in the order they are declared.
QTEST_MAIN(TestLoginFormService)
#include "TestLoginFormService.moc"
