// The login window without a service: its layout, the local checks (no call is made), the
// failure texts when the service cannot be reached or stalls (the window alive meanwhile), the
// "取消" buttons, the keyboard, the close button, dragging, and the credentials it remembers for
// the next start.
#include "LoginTestSupport.h"

#include "AnsiCodec.h"
#include "CredentialCipher.h"
#include "ServiceProxy.h"

#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using namespace Qt::StringLiterals;
using qz::TFormlogin;
using namespace qz::test;

namespace {

// The version passed to every window; Label13 shows it with a leading V.
const QString kVersion = u"3.073"_s;
const QString kTooShort = u"各项信息不得少于6位!"_s;
// The sign-in failure text (ASCII comma) goes to the status line; the form failure text
// (full-width comma) is the box that the registration and password tabs show.
const QString kSignInBusy = u"服务器繁忙,请稍后再试。"_s;
const QString kFormBusy = u"服务器繁忙，请稍后重试。"_s;

// A loopback port nobody listens on: every call made there fails at once.
int deadPort()
{
    // Port 0 lets the system pick a free port. The server closes when probe goes out of scope, so
    // the returned port then has no listener.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QStringList keyLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    // A leading byte-order mark is dropped so that the first key line compares equal.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Splitting on CR LF or LF and dropping the section header leaves only the key=value lines, in
    // file order.
    QStringList lines = text.split(QRegularExpression(u"\r?\n"_s), Qt::SkipEmptyParts);
    lines.removeAll(u"[main]"_s);
    return lines;
}

// A service on this thread that answers every connection a byte a second without end; it can
// only do so while the thread serves its events. Proxies made meanwhile go there and give up
// after 2 s.
class TricklingService : public QObject {
public:
    TricklingService()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        // Accepted sockets are only collected; nothing is ever read from them.
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* connection = server_.nextPendingConnection())
                connections_ << connection;
        });
        connect(&drip_, &QTimer::timeout, this, [this] {
            // A QPointer entry turns null when its socket is deleted, so the timer skips closed
            // connections, and bytesSent counts only writes that took the one byte.
            for (QTcpSocket* connection : std::as_const(connections_))
                if (connection && connection->write("H") == 1)
                    ++bytesSent;
        });
        drip_.start(1000);
        // Both defaults are process-wide, so they stay in force for every later proxy until the
        // destructor puts them back.
        qz::ServiceProxy::setDefaultAddress({u"127.0.0.1"_s, server_.serverPort()});
        qz::ServiceProxy::setDefaultTotalTimeoutSeconds(2);
    }
    ~TricklingService() override
    {
        // Back to an unused port and the standard timeout, the same state that initTestCase sets
        // up for the other tests.
        qz::ServiceProxy::setDefaultAddress({u"127.0.0.1"_s, deadPort()});
        qz::ServiceProxy::setDefaultTotalTimeoutSeconds(qz::ServiceProxy::kDefaultTotalTimeoutSeconds);
    }

    int bytesSent = 0;

private:
    QTcpServer server_;
    QTimer drip_;
    QList<QPointer<QTcpSocket>> connections_;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets every paint reach the widget; the filter only counts.
        return false;
    }
};

void sendMouse(QWidget* target, QEvent::Type type, QPoint globalPos)
{
    const QPoint local = target->mapFromGlobal(globalPos);
    // Press and move report the left button as held and release reports none, which is what
    // WindowDragger's move check reads to keep or end a drag.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(local), QPointF(globalPos), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

QStringList texts(const QList<ScriptedDialogs::Shown>& shown)
{
    QStringList result;
    for (const auto& box : shown)
        result << box.text;
    return result;
}

}  // namespace

class TestLoginForm : public QObject {
    Q_OBJECT

private slots:
    // Runs once for the whole run, so any test that makes a call without its own service reaches a
    // port with no listener and fails at once.
    void initTestCase() { qz::ServiceProxy::setDefaultAddress({u"127.0.0.1"_s, deadPort()}); }

    void windowAsDesigned()
    {
        LoginFixture fixture;
        TFormlogin window(kVersion);
        QCOMPARE(window.windowTitle(), u"会员登录"_s);
        QCOMPARE(window.size(), QSize(523, 408));
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        const QRect screen = window.screen()->geometry();
        // The expected position uses the same integer halving as centreOnScreen. For example, on a
        // 1920×1080 screen at the origin it is (698, 336).
        QCOMPARE(window.pos(),
                 QPoint(screen.x() + (screen.width() - 523) / 2, screen.y() + (screen.height() - 408) / 2));

        auto* tabs = control<QTabWidget>(window, "PageControl1");
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), u"用户登录"_s);
        QCOMPARE(tabs->tabText(1), u"新用户免费注册"_s);
        QCOMPARE(tabs->tabText(2), u"修改密码"_s);
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(!control<QCheckBox>(window, "CheckBox1")->isChecked());
        QVERIFY(!control<QCheckBox>(window, "CheckBox2")->isChecked());

        for (const char* picture : {"Image1", "Image2", "Image4", "Image5"})
            QVERIFY2(!control<QLabel>(window, picture)->pixmap().isNull(), picture);
        QVERIFY(!control<QLabel>(window, "Image3")->pixmap().isNull());

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(control<QLabel>(window, "Label13")->text(), u"V3.073"_s);
        // Showing puts focus on the sign-in name field.
        QCOMPARE(window.focusWidget(), field(window, "LabeledEdit1"));
        QVERIFY(control<QLabel>(window, "Image2")->isVisible());
        QVERIFY(!control<QLabel>(window, "Image3")->isVisible());
        const qz::ServiceAddress service = qz::ServiceProxy::defaultAddress();
        // The embedded page comes from the service's own host and port, so it follows whatever
        // default address is in force when the window is made.
        QCOMPARE(control<qz::HtmlView>(window, "WebBrowser1")->url(),
                 QUrl(u"http://%1:%2/login2.html"_s.arg(service.host).arg(service.port)));

        // The sign-in password is masked with "*"; the other tabs show what is typed.
        fill(window, "LabeledEdit2", u"secret"_s);
        // Six typed characters give six asterisks.
        QCOMPARE(field(window, "LabeledEdit2")->displayText(), u"******"_s);
        for (const char* name : {"LabeledEdit4", "LabeledEdit5", "LabeledEdit6", "LabeledEdit7", "LabeledEdit9",
                                 "LabeledEdit10", "LabeledEdit11"})
            QCOMPARE(field(window, name)->echoMode(), QLineEdit::Normal);
        // The twelfth field exists (cancelEmptiesItsTab counts twelve) but stays hidden together
        // with its label.
        QVERIFY(field(window, "LabeledEdit12")->isHidden());
        QVERIFY(control<QLabel>(window, "LabeledEdit12Label")->isHidden());

        auto* status = control<QLabel>(window, "Label2");
        QCOMPARE(status->textFormat(), Qt::PlainText);
        QVERIFY(status->wordWrap());
        QVERIFY(status->alignment().testFlag(Qt::AlignHCenter));
        QVERIFY(status->font().bold());
        QCOMPARE(status->palette().color(QPalette::WindowText), QColor(Qt::red));
    }

    void shortInputIsRefusedWithoutACall_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        // Each row has one value of five characters, one short of the six the message names. The
        // Chinese row is refused too, so the limit counts characters, not encoded bytes.
        QTest::newRow("five-character name") << u"abcde"_s << u"secret12"_s;
        QTest::newRow("five-character password") << u"abcdef"_s << u"12345"_s;
        QTest::newRow("five Chinese characters") << u"翠鸮快映用"_s << u"secret12"_s;
        QTest::newRow("nothing typed") << QString() << QString();
    }
    void shortInputIsRefusedWithoutACall()
    {
        QFETCH(QString, userName);
        QFETCH(QString, password);
        LoginFixture fixture;
        TFormlogin window(kVersion);
        window.show();
        signIn(window, userName, password);
        // Exactly one box shows: the length check refuses before any call is made.
        QCOMPARE(texts(fixture.dialogs.shown), QStringList{kTooShort});
        // The box's caption is the application title.
        QCOMPARE(fixture.dialogs.shown.first().caption, qz::applicationTitle());
        // Any call, even one that fails, would have left its text in the status line.
        QCOMPARE(statusText(window), QString());
        QVERIFY(window.isVisible());
        QCOMPARE(qz::clientState().userName(), QString());
    }

    void unreachableServiceLeavesTheWindowOpen()
    {
        LoginFixture fixture;
        TFormlogin window(kVersion);
        QSignalSpy signedIn(&window, &TFormlogin::signedIn);
        window.show();
        signIn(window, u"cuixiao01"_s, u"secret12"_s);
        // A failed sign-in call reports in the status line, not with a box.
        QCOMPARE(statusText(window), kSignInBusy);
        QVERIFY(fixture.dialogs.shown.isEmpty());
        QVERIFY(window.isVisible());
        // A result of 0 means the dialog has been neither accepted nor rejected.
        QCOMPARE(window.result(), 0);
        QCOMPARE(signedIn.count(), 0);
        QCOMPARE(qz::clientState().userName(), QString());
        QCOMPARE(qz::clientState().password(), QString());
    }

    void stallingServiceLeavesTheWindowAlive_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        // Sign-in reports in the status line; the other two tabs report with a box and leave the
        // status column empty.
        QTest::newRow("sign-in") << 0 << kSignInBusy << QString();
        QTest::newRow("registration") << 1 << QString() << kFormBusy;
        QTest::newRow("password change") << 2 << QString() << kFormBusy;
    }
    void stallingServiceLeavesTheWindowAlive()
    {
        QFETCH(int, tab);
        QFETCH(QString, message);
        LoginFixture fixture;
        TFormlogin window(kVersion);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Created after the window is up, so only proxies made by the clicks below use its address
        // and its 2 s limit.
        TricklingService service;
        QTimer repaints;
        // A repaint request every 200 ms. Paints counted while the click is still running show
        // that the event loop kept turning during the call.
        connect(&repaints, &QTimer::timeout, &window, [&] { window.update(); });
        repaints.start(200);
        const PaintCounter counter(&window);
        switch (tab) {
        case 0:
            signIn(window, u"cuixiao01"_s, u"secret12"_s);
            break;
        case 1:
            showTab(window, 1);
            // Values that pass every local check, so the registration call is really made.
            fillRegistration(window, {"abcdef", "123456", "123456", "safe12", "safe12"});
            click(window, "Button3");
            break;
        default:
            showTab(window, 2);
            // Values that pass every local check, so the password-change call is really made.
            fillPasswordChange(window, {"abcdef", "safe12", "newpw1", "newpw1"});
            click(window, "Button5");
            break;
        }
        // The click returns once the call gave up; meanwhile the thread kept serving its events.
        QVERIFY(service.bytesSent > 0);
        QVERIFY(counter.paints > 0);
        if (tab == 0)
            QTEST(statusText(window), "status");
        else
            QCOMPARE(texts(fixture.dialogs.shown), QStringList{message});
        QVERIFY(window.isVisible());
        // No busy cursor is left behind once the call has given up.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void registrationTab_data()
    {
        QTest::addColumn<QStringList>("fields");  // name, password, again, safecode, again
        QTest::addColumn<QString>("message");
        // A five-character safecode hits the same six-character rule as names and passwords.
        QTest::newRow("short safecode") << QStringList{"abcdef", "123456", "123456", "safe1", "safe1"} << kTooShort;
        // Secret and secret differ only in case and are still refused, so the comparison is
        // case-sensitive.
        QTest::newRow("passwords differ in case")
            << QStringList{"abcdef", "Secret", "secret", "safe12", "safe12"} << u"两次输入的密码不同,请重新输入。"_s;
        // With both pairs differing, only the password message appears: the passwords are compared
        // before the safecodes, and the checks stop at the first failure.
        QTest::newRow("both differ") << QStringList{"abcdef", "123456", "654321", "safe12", "safe21"}
                                     << u"两次输入的密码不同,请重新输入。"_s;
        QTest::newRow("safecodes differ")
            << QStringList{"abcdef", "123456", "123456", "safe12", "safe21"} << u"两次输入的安全码不同,请重新输入。"_s;
        QTest::newRow("valid, service unreachable")
            << QStringList{"abcdef", "123456", "123456", "safe12", "safe12"} << kFormBusy;
    }
    void registrationTab()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        LoginFixture fixture;
        TFormlogin window(kVersion);
        window.show();
        showTab(window, 1);
        fillRegistration(window, fields);
        click(window, "Button3");
        QCOMPARE(texts(fixture.dialogs.shown), QStringList{message});
        // The typed values stay after a refusal, and the sign-in tab's field is left untouched.
        QCOMPARE(field(window, "LabeledEdit3")->text(), fields[0]);  // the fields keep their text
        QCOMPARE(field(window, "LabeledEdit1")->text(), QString());
        // No registration outcome writes the settings file.
        QVERIFY(!QFile::exists(fixture.settingsPath()));
    }

    void passwordTab_data()
    {
        QTest::addColumn<QStringList>("fields");  // name, safecode, new password, again
        QTest::addColumn<QString>("message");
        // A five-character name is refused before the new passwords are compared.
        QTest::newRow("short name") << QStringList{"abcde", "safe12", "newpw1", "newpw1"} << kTooShort;
        QTest::newRow("new passwords differ")
            << QStringList{"abcdef", "safe12", "newpw1", "NEWPW1"} << u"两次输入的新密码不同,请重新输入。"_s;
        QTest::newRow("valid, service unreachable") << QStringList{"abcdef", "safe12", "newpw1", "newpw1"} << kFormBusy;
    }
    void passwordTab()
    {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        LoginFixture fixture;
        TFormlogin window(kVersion);
        window.show();
        showTab(window, 2);
        fillPasswordChange(window, fields);
        click(window, "Button5");
        QCOMPARE(texts(fixture.dialogs.shown), QStringList{message});
    }

    void cancelEmptiesItsTab_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("emptied");
        QTest::newRow("sign-in") << u"Button2"_s << 0 << QStringList{"LabeledEdit1", "LabeledEdit2"};
        QTest::newRow("registration") << u"Button4"_s << 1
                                      << QStringList{"LabeledEdit3", "LabeledEdit4", "LabeledEdit5", "LabeledEdit6",
                                                     "LabeledEdit7"};
        QTest::newRow("password") << u"Button6"_s << 2
                                  << QStringList{"LabeledEdit8", "LabeledEdit9", "LabeledEdit10", "LabeledEdit11"};
    }
    void cancelEmptiesItsTab()
    {
        QFETCH(QString, button);
        QFETCH(int, tab);
        QFETCH(QStringList, emptied);
        LoginFixture fixture;
        TFormlogin window(kVersion);
        window.show();
        // All twelve LabeledEdit fields of the three tabs, the hidden twelfth one included.
        const QList<QLineEdit*> edits = window.findChildren<QLineEdit*>(QRegularExpression(u"^LabeledEdit\\d+$"_s));
        QCOMPARE(edits.size(), 12);
        for (QLineEdit* edit : edits)
            edit->setText(edit->objectName());
        showTab(window, tab);
        click(window, button.toLatin1().constData());
        // Only the fields of the tab whose cancel button was clicked are emptied; every other
        // field keeps its name.
        for (QLineEdit* edit : edits)
            QCOMPARE(edit->text(), emptied.contains(edit->objectName()) ? QString() : edit->objectName());
        QVERIFY(fixture.dialogs.shown.isEmpty());
        QVERIFY(window.isVisible());
    }

    void enterPressesTheButtonOfTheTabInFront_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("message");
        QTest::newRow("sign-in") << 0 << u"LabeledEdit2"_s << kTooShort;
        QTest::newRow("registration") << 1 << u"LabeledEdit3"_s << u"两次输入的密码不同,请重新输入。"_s;
        QTest::newRow("password") << 2 << u"LabeledEdit8"_s << u"两次输入的新密码不同,请重新输入。"_s;
    }
    void enterPressesTheButtonOfTheTabInFront()
    {
        QFETCH(int, tab);
        QFETCH(QString, focus);
        QFETCH(QString, message);
        LoginFixture fixture;
        TFormlogin window(kVersion);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Every tab is filled so that it fails in its own way: abc is too short, the registration
        // passwords differ, and the new passwords differ. The one message shown therefore tells
        // which tab's button Enter pressed.
        fill(window, "LabeledEdit1", u"abc"_s);
        fillRegistration(window, {"abcdef", "123456", "654321", "safe12", "safe12"});
        fillPasswordChange(window, {"abcdef", "safe12", "newpw1", "newpw2"});
        showTab(window, tab);
        QLineEdit* edit = field(window, focus.toLatin1().constData());
        edit->setFocus();
        // The key goes to a field of the tab in front; the dialog's default-button handling
        // decides which button it presses.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(texts(fixture.dialogs.shown), QStringList{message});
        QCOMPARE(QFile::exists(fixture.settingsPath()), tab == 0);  // only "登录" writes the file
    }

    void escapeDoesNotCloseTheWindow()
    {
        LoginFixture fixture;
        TFormlogin window(kVersion);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Escape would normally reject a QDialog; here the window has to stay.
        QTest::keyClick(&window, Qt::Key_Escape);
        QVERIFY(window.isVisible());
    }

    void closeButtonRejectsWithoutUser()
    {
        LoginFixture fixture;
        TFormlogin window(kVersion);
        QSignalSpy finished(&window, &QDialog::finished);
        window.show();
        auto* normal = control<QLabel>(window, "Image2");
        auto* highlighted = control<QLabel>(window, "Image3");
        // A synthetic enter on the normal picture drives PictureButton's swap without moving the
        // real mouse.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), normal->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(normal, &enter);
        QVERIFY(highlighted->isVisible());
        QVERIFY(!normal->isVisible());
        QEvent leave(QEvent::Leave);
        // Leave is sent to the highlighted picture, since after the swap that is the label under
        // the mouse.
        QApplication::sendEvent(highlighted, &leave);
        QVERIFY(normal->isVisible());
        QVERIFY(!highlighted->isVisible());

        // Entering again shows the highlighted picture, which then takes the click as it would in
        // real use.
        QApplication::sendEvent(normal, &enter);
        QTest::mouseClick(highlighted, Qt::LeftButton);
        QCOMPARE(finished.count(), 1);
        // The close picture rejects the dialog and signs nobody in.
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
        QVERIFY(!window.isVisible());
        QCOMPARE(qz::clientState().userName(), QString());
    }

    void draggingMovesTheWindow_data()
    {
        QTest::addColumn<QString>("handle");  // empty: the window's own background
        QTest::addColumn<bool>("moves");
        // Every one of these pictures and labels acts as a drag handle.
        for (const char* name : {"Image1", "Label1", "Image4", "Image5", "Label10", "Label11", "Label12", "Label13"})
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        QTest::newRow("background") << QString() << true;
        // The close button is not a handle: pressing on it does not drag.
        QTest::newRow("close button") << u"Image2"_s << false;
    }
    void draggingMovesTheWindow()
    {
        QFETCH(QString, handle);
        QFETCH(bool, moves);
        LoginFixture fixture;
        TFormlogin window(kVersion);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QWidget* target = handle.isEmpty() ? static_cast<QWidget*>(&window)
                                           : control<QWidget>(window, handle.toLatin1().constData());
        // The window's background shows between the side picture and the banner.
        const QPoint start = handle.isEmpty() ? window.mapToGlobal(QPoint(113, 100))
                                              : target->mapToGlobal(QPoint(4, target->height() / 2));
        // Checks that the start point lies on the handle, or on bare background, so the press
        // reaches the intended widget.
        QCOMPARE(window.childAt(window.mapFromGlobal(start)), handle.isEmpty() ? nullptr : target);
        const QPoint before = window.pos();
        // Events go straight to the target. An exact (30,20) shift relies on WindowDragger moving
        // the window itself, which it does only when no window-manager move was started.
        sendMouse(target, QEvent::MouseButtonPress, start);
        sendMouse(target, QEvent::MouseMove, start + QPoint(30, 20));
        sendMouse(target, QEvent::MouseButtonRelease, start + QPoint(30, 20));
        QCOMPARE(window.pos(), moves ? before + QPoint(30, 20) : before);
    }

    void rememberedCredentialsReachTheNextWindow_data()
    {
        QTest::addColumn<bool>("rememberName");
        QTest::addColumn<bool>("rememberPassword");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("lines");
        // The expected uPass value is the password converted to the ANSI code page, encrypted with
        // the credential key and written as hex.
        const auto hex = [](const QString& password) {
            return u"uPass="_s + qz::EncryptHex(qz::AnsiCodec::toAnsi(password), qz::CredentialKey());
        };
        QTest::newRow("both") << true << true << u"cuixiao01"_s << u"secret12"_s
                              << QStringList{"chk1=1", "chk2=1", "uName=cuixiao01", hex(u"secret12"_s)};
        QTest::newRow("name only") << true << false << u"cuixiao01"_s << u"secret12"_s
                                   << QStringList{"chk1=1", "chk2=0", "uName=cuixiao01"};
        QTest::newRow("neither") << false << false << u"cuixiao01"_s << u"secret12"_s
                                 << QStringList{"chk1=0", "chk2=0"};
        // The file is written before the length check: a five-character name is refused and still
        // remembered, and a Chinese password is stored through the ANSI conversion.
        QTest::newRow("five-character name still stored")
            << true << true << u"abcde"_s << u"密码123"_s
            << QStringList{"chk1=1", "chk2=1", "uName=abcde", hex(u"密码123"_s)};
        // A name with leading or trailing spaces is written quoted and is read back with its
        // spaces.
        QTest::newRow("spaces kept") << true << false << u" cuixiao "_s << u"secret12"_s
                                     << QStringList{"chk1=1", "chk2=0", "uName=\" cuixiao \""};
    }
    void rememberedCredentialsReachTheNextWindow()
    {
        QFETCH(bool, rememberName);
        QFETCH(bool, rememberPassword);
        QFETCH(QString, userName);
        QFETCH(QString, password);
        QFETCH(QStringList, lines);
        LoginFixture fixture;
        {
            // The first window lives in its own block, so it is destroyed before the file is read
            // and the next window is made.
            TFormlogin first(kVersion);
            first.show();
            control<QCheckBox>(first, "CheckBox1")->setChecked(rememberName);
            control<QCheckBox>(first, "CheckBox2")->setChecked(rememberPassword);
            signIn(first, userName, password);
        }
        QCOMPARE(keyLines(fixture.settingsPath()), lines);

        // A new window reads the file when it is constructed, without being shown.
        TFormlogin next(kVersion);
        QCOMPARE(control<QCheckBox>(next, "CheckBox1")->isChecked(), rememberName);
        QCOMPARE(control<QCheckBox>(next, "CheckBox2")->isChecked(), rememberPassword);
        QCOMPARE(field(next, "LabeledEdit1")->text(), rememberName ? userName : QString());
        QCOMPARE(field(next, "LabeledEdit2")->text(), rememberPassword ? password : QString());
    }

    void clearedTickForgetsAtTheNextClick()
    {
        LoginFixture fixture;
        {
            TFormlogin first(kVersion);
            control<QCheckBox>(first, "CheckBox1")->setChecked(true);
            control<QCheckBox>(first, "CheckBox2")->setChecked(true);
            signIn(first, u"cuixiao01"_s, u"secret12"_s);
        }
        TFormlogin second(kVersion);
        QCOMPARE(field(second, "LabeledEdit2")->text(), u"secret12"_s);
        // Clearing the tick and signing in again drops the uPass line from the file at once.
        control<QCheckBox>(second, "CheckBox2")->setChecked(false);
        click(second, "Button1");
        QCOMPARE(keyLines(fixture.settingsPath()), (QStringList{"chk1=1", "chk2=0", "uName=cuixiao01"}));
    }

    void damagedRememberedPasswordGivesAnEmptyField_data()
    {
        QTest::addColumn<QByteArray>("uPass");
        // A value that is not hexadecimal, an empty value and no value at all each give an empty
        // password field, while the tick stays set.
        QTest::newRow("not hexadecimal") << QByteArray("G0B1E2");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("missing") << QByteArray("<none>");
    }
    void damagedRememberedPasswordGivesAnEmptyField()
    {
        QFETCH(QByteArray, uPass);
        LoginFixture fixture;
        QFile file(fixture.settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written by hand in CR LF form under a [main] section, the same layout that keyLines
        // strips.
        file.write("[main]\r\nchk1=1\r\nchk2=1\r\nuName=cuixiao01\r\n");
        if (uPass != "<none>")
            file.write("uPass=" + uPass + "\r\n");
        file.close();
        TFormlogin window(kVersion);
        QCOMPARE(field(window, "LabeledEdit1")->text(), u"cuixiao01"_s);
        QCOMPARE(field(window, "LabeledEdit2")->text(), QString());
        QVERIFY(control<QCheckBox>(window, "CheckBox2")->isChecked());
    }
};

// QTEST_MAIN builds the application object that the windows and event loops in these tests need.
QTEST_MAIN(TestLoginForm)
#include "TestLoginForm.moc"
