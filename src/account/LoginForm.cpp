/*
 * Drives the login dialog. The constructor builds the form from its designer file, styles it,
 * renders its pictures, wires each control to its handler and loads the remembered credentials,
 * and each show requested by the program starts the banner page. Each of the three action buttons
 * checks its tab locally, then calls the service through runBlockingCall. Only a successful
 * sign-in changes ClientState and accepts the dialog; registration and password change just show
 * the service's reply. The close button and any rejection of the dialog go through reject, which
 * plays the close animation first.
 */
#include "LoginForm.h"
#include "ui_LoginForm.h"

#include "AccountInputChecks.h"
#include "AppDir.h"
#include "Assets.h"
#include "BlockingCall.h"
#include "ClientState.h"
#include "Dialogs.h"
#include "LoginReply.h"
#include "PictureButton.h"
#include "Platform.h"
#include "RememberedCredentials.h"
#include "ServiceLog.h"
#include "ServicePages.h"
#include "ServiceProxy.h"
#include "Session.h"
#include "StartupTrace.h"
#include "WindowDragger.h"
#include "WindowEffects.h"

#include <QKeyEvent>
#include <QWebEnginePage>

namespace qz {
namespace {

// Close animation length in milliseconds, shared by the sign-in path and reject so both closings
// look alike.
constexpr int kCloseAnimationMs = 200;

// Selectors address widgets by their designer object names, so renaming a control in the form file
// drops its styling; the three action buttons share the green look.
const char* const kStyleSheet = R"(
QWidget { font-family: "Noto Sans CJK SC", "Noto Sans SC", sans-serif; font-size: 12px; color: #24463a; }
#TFormlogin { background: #ffffff; }
#Label1 { color: #ffffff; font-size: 13px; font-weight: bold; background: transparent; }
#Label10, #Label11, #Label12, #Label13 { color: #ffffff; background: transparent; }
#Label2 { color: #ff0000; font-weight: bold; }
QLineEdit { border: 1px solid #b9cbc3; border-radius: 3px; padding: 0 6px; background: #ffffff;
            selection-background-color: #1f8f63; selection-color: #ffffff; }
QLineEdit:focus { border-color: #1f8f63; }
#LabeledEdit2 { lineedit-password-character: 42; }
QPushButton { border: none; border-radius: 3px; background: #e4ece8; color: #24463a; }
QPushButton:hover { background: #d5e3dd; }
QPushButton:pressed { background: #c6d8d0; }
#Button1, #Button3, #Button5 { background: #1f8f63; color: #ffffff; }
#Button1:hover, #Button3:hover, #Button5:hover { background: #25a06f; }
#Button1:pressed, #Button3:pressed, #Button5:pressed { background: #187552; }
QTabWidget::pane { border: none; }
QTabWidget::tab-bar { left: 22px; }
QTabBar::tab { background: #e4ece8; color: #24463a; border: none; border-radius: 3px;
               padding: 4px 10px; margin: 2px 10px 2px 0; }
QTabBar::tab:selected { background: #1f8f63; color: #ffffff; }
QTabBar::tab:hover:!selected { background: #d5e3dd; }
)";

// Sign-in, registration and password change hold the window until the service answers.
}  // namespace

// setupUi must run first because every later step reaches widgets through ui_. The fixed size is
// set before pictures are rendered at label sizes and before FormCreate centres the window.
// PageControl1Change is called by hand because currentChanged only fires on later tab switches.
TFormlogin::TFormlogin(const QString& versionText, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TFormlogin>()), versionText_(versionText)
{
    StartupTrace::mark("login-window-creating");
    ui_->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(523, 408);
    applyStyle();
    loadPictures();
    connectHandlers();
    addDragHandles();
    PageControl1Change(ui_->PageControl1->currentIndex());
    FormCreate();
    StartupTrace::mark("login-window-created");
}

TFormlogin::~TFormlogin() = default;

QUrl TFormlogin::bannerAddress()
{
    return servicePageUrl(QStringLiteral("/login2.html"));
}

void TFormlogin::applyStyle()
{
    setStyleSheet(QString::fromUtf8(kStyleSheet));
    ui_->WebBrowser1->page()->setBackgroundColor(QColor(0xe9, 0xf0, 0xed));
    // Only these six push buttons get the pointing-hand cursor; the picture close button is not
    // among them.
    for (QPushButton* button : {ui_->Button1, ui_->Button2, ui_->Button3, ui_->Button4, ui_->Button5, ui_->Button6})
        button->setCursor(Qt::PointingHandCursor);
}

void TFormlogin::loadPictures()
{
    // Each label's picture is rendered once, for the label's current size and this one ratio;
    // nothing here renders it again later.
    const qreal ratio = devicePixelRatioF();
    const auto place = [ratio](QLabel* label, const QString& path) {
        label->setPixmap(svgPicture(path, label->size(), ratio));
    };
    place(ui_->Image1, QStringLiteral(":/pictures/login/title.svg"));
    place(ui_->Image2, QStringLiteral(":/pictures/login/close.svg"));
    place(ui_->Image3, QStringLiteral(":/pictures/login/close-hover.svg"));
    place(ui_->Image4, QStringLiteral(":/pictures/login/side.svg"));
    place(ui_->Image5, QStringLiteral(":/pictures/login/bottom.svg"));
}

void TFormlogin::connectHandlers()
{
    // Pairs the plain and highlighted close pictures; its clicks go to Image3Click and from there
    // to reject.
    closeButton_ = new PictureButton(ui_->Image2, ui_->Image3,
                                     PictureButton::Options{.soundOnEnter = false, .restoreOnPress = false});
    connect(closeButton_, &PictureButton::clicked, this, &TFormlogin::Image3Click);
    connect(ui_->Button1, &QPushButton::clicked, this, &TFormlogin::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TFormlogin::Button2Click);
    connect(ui_->Button3, &QPushButton::clicked, this, &TFormlogin::Button3Click);
    connect(ui_->Button4, &QPushButton::clicked, this, &TFormlogin::Button4Click);
    connect(ui_->Button5, &QPushButton::clicked, this, &TFormlogin::Button5Click);
    connect(ui_->Button6, &QPushButton::clicked, this, &TFormlogin::Button6Click);
    connect(ui_->PageControl1, &QTabWidget::currentChanged, this, &TFormlogin::PageControl1Change);
    connect(ui_->WebBrowser1, &HtmlView::documentComplete, this, &TFormlogin::WebBrowser1DocumentComplete);
}

void TFormlogin::addDragHandles()
{
    // The title and bottom bars, the side picture and their texts ignore presses, which so reach
    // the window's background like a press on the background itself. The close button keeps its
    // presses, so it never starts a move.
    auto* dragger = new WindowDragger(this);
    dragger->addHandle(this);
    ui_->Image2->setAttribute(Qt::WA_NoMousePropagation);
    ui_->Image3->setAttribute(Qt::WA_NoMousePropagation);
}

void TFormlogin::FormCreate()
{
    // load receives the fields' current states and texts, and its answer is written back whole, so
    // the form shows whatever it returns; centring comes last, after the size is fixed.
    const RememberedCredentials remembered(RememberedCredentials::defaultPath());
    const RememberedCredentials::Values values = remembered.load({
        .rememberName = ui_->CheckBox1->isChecked(),
        .rememberPassword = ui_->CheckBox2->isChecked(),
        .userName = ui_->LabeledEdit1->text(),
        .password = ui_->LabeledEdit2->text(),
    });
    ui_->CheckBox1->setChecked(values.rememberName);
    ui_->CheckBox2->setChecked(values.rememberPassword);
    ui_->LabeledEdit1->setText(values.userName);
    ui_->LabeledEdit2->setText(values.password);
    centreOnScreen(this);
}

void TFormlogin::FormShow()
{
    ui_->LabeledEdit1->setFocus();
    // Navigating here rather than in the constructor loads the banner only once the window is
    // shown; WebBrowser1DocumentComplete then tidies the page.
    ui_->WebBrowser1->navigate(bannerAddress());
    ui_->Label13->setText(QStringLiteral("V") + versionText_);
}

void TFormlogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as a restore after minimising;
    // only a show the program requests resets focus, reloads the banner and rewrites the version
    // label.
    if (!event->spontaneous()) {
        FormShow();
        StartupTrace::markFirstExposure(this, "login-window-exposed");
    }
}

void TFormlogin::keyPressEvent(QKeyEvent* event)
{
    // Escape would end the program without a sign-in; only the close button does that.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormlogin::storeRemembered()
{
    const RememberedCredentials remembered(RememberedCredentials::defaultPath());
    const bool stored = remembered.store({
        .rememberName = ui_->CheckBox1->isChecked(),
        .rememberPassword = ui_->CheckBox2->isChecked(),
        .userName = ui_->LabeledEdit1->text(),
        .password = ui_->LabeledEdit2->text(),
    });
    // The sign-in goes on either way; the old file is still whole.
    if (!stored)
        qCWarning(lcService) << "settings not written:" << remembered.path();
}

void TFormlogin::setStatus(const QString& text)
{
    ui_->Label2->setText(text);
}

void TFormlogin::Button1Click()
{
    // Stored before the checks, so the settings file follows the fields even when the input is too
    // short or the service then refuses the sign-in.
    storeRemembered();
    const QString userName = ui_->LabeledEdit1->text();
    const QString password = ui_->LabeledEdit2->text();
    // The first local problem appears in a message box and nothing is sent; a 5-character
    // password, for example, stops here.
    if (const QString problem = signInInputProblem(userName, password); !problem.isEmpty()) {
        showMessage(this, problem);
        return;
    }
    setStatus(QStringLiteral("正在登录,请稍等..."));
    // repaint draws the label at once, so the waiting text is visible before the blocking call
    // begins.
    ui_->Label2->repaint();

    QString reply;
    try {
        reply = runBlockingCall(this, [&] { return ServiceProxy().UserLogin(userName, password, versionText_); });
    } catch (const ServiceError&) {
        setStatus(QStringLiteral("服务器繁忙,请稍后再试。"));
        return;
    }

    // Only Success leaves the dialog; Withdrawn asks about updating, and Refused puts the
    // service's text in the status line.
    const LoginReply answer = interpretLoginReply(reply);
    switch (answer.kind) {
    case LoginReply::Kind::Success:
        completeSignIn(userName, password);
        break;
    case LoginReply::Kind::Withdrawn:
        offerUpdate(answer.text);
        break;
    case LoginReply::Kind::Refused:
        setStatus(answer.text);
        break;
    }
}

void TFormlogin::completeSignIn(const QString& userName, const QString& password)
{
    // The user name is set before signedIn is emitted and the password only after it, so slots run
    // directly by the emit can read the name but not yet the password.
    clientState().setUserName(userName);
    emit signedIn(userName);
    clientState().setPassword(password);
    setStatus(QStringLiteral("进入系统"));
    // The animation starts before accept, with the same length reject uses.
    animateClose(this, kCloseAnimationMs);
    accept();
}

void TFormlogin::offerUpdate(const QString& question)
{
    // The question text comes from the service reply; a yes starts the updater from the program's
    // folder, a no leaves a status line saying this version is no longer in use.
    if (askYesNo(this, question, QStringLiteral("系统信息"))) {
        // Where the updater is not installed nothing starts and the window simply stays.
        platform().StartProgram(appPath(QStringLiteral("AutoUpdate.exe")), {}, appDir());
        // Only the status is emptied; the dialog is neither accepted nor rejected here.
        setStatus(QString());
    } else {
        setStatus(QStringLiteral("您使用的版本已经停用，请使用最新版程序。"));
    }
}

void TFormlogin::Button2Click()
{
    // Clears only the two text fields; the check boxes and the settings file stay untouched until
    // the next sign-in attempt.
    ui_->LabeledEdit1->clear();
    ui_->LabeledEdit2->clear();
}

void TFormlogin::Button3Click()
{
    const RegistrationInput input{
        .userName = ui_->LabeledEdit3->text(),
        .password = ui_->LabeledEdit4->text(),
        .passwordAgain = ui_->LabeledEdit5->text(),
        .safecode = ui_->LabeledEdit6->text(),
        .safecodeAgain = ui_->LabeledEdit7->text(),
    };
    if (const QString problem = registrationInputProblem(input); !problem.isEmpty()) {
        showMessage(this, problem);
        return;
    }
    QString reply;
    try {
        // The promoter field is sent as typed and is not part of the local checks, so it may be
        // empty.
        const QString promoter = ui_->LabeledEdit12->text();
        reply = runBlockingCall(this, [&] {
            return ServiceProxy().userReg(input.userName, input.password, input.safecode, promoter);
        });
    } catch (const ServiceError&) {
        showMessage(this, QStringLiteral("服务器繁忙，请稍后重试。"));
        return;
    }
    // Success and refusal alike are shown as the service wrote them, and the registration fields
    // keep their contents.
    showMessage(this, reply);
}

void TFormlogin::Button4Click()
{
    for (QLineEdit* field :
         {ui_->LabeledEdit3, ui_->LabeledEdit4, ui_->LabeledEdit5, ui_->LabeledEdit6, ui_->LabeledEdit7})
        field->clear();
}

void TFormlogin::Button5Click()
{
    const PasswordChangeInput input{
        .userName = ui_->LabeledEdit8->text(),
        .safecode = ui_->LabeledEdit9->text(),
        .newPassword = ui_->LabeledEdit10->text(),
        .newPasswordAgain = ui_->LabeledEdit11->text(),
    };
    if (const QString problem = passwordChangeInputProblem(input); !problem.isEmpty()) {
        showMessage(this, problem);
        return;
    }
    QString reply;
    try {
        // Only the new password is sent, not its repetition, which the local check has already
        // compared.
        reply = runBlockingCall(this, [&] {
            return ServiceProxy().ChangePass(input.userName, input.safecode, input.newPassword);
        });
    } catch (const ServiceError&) {
        // Said as the registration tab says it, rather than leaving the user without an answer.
        showMessage(this, QStringLiteral("服务器繁忙，请稍后重试。"));
        return;
    }
    // Neither the sign-in fields nor ClientState change after a password change; the reply is only
    // shown.
    showMessage(this, reply);
}

void TFormlogin::Button6Click()
{
    for (QLineEdit* field : {ui_->LabeledEdit8, ui_->LabeledEdit9, ui_->LabeledEdit10, ui_->LabeledEdit11})
        field->clear();
}

void TFormlogin::Image3Click()
{
    // Routed through the overridden reject so the close animation plays on this path as well.
    reject();
}

void TFormlogin::reject()
{
    // Animation first, then the base class, which ends the modal run with Rejected.
    animateClose(this, kCloseAnimationMs);
    QDialog::reject();
}

// Indices 0, 1 and 2 are the sign-in, registration and password tabs; each call sets one default
// and clears the other two, so only the front tab's button answers Enter.
void TFormlogin::PageControl1Change(int index)
{
    // Enter answers the button of the tab in front.
    ui_->Button1->setDefault(index == 0);
    ui_->Button3->setDefault(index == 1);
    ui_->Button5->setDefault(index == 2);
}

void TFormlogin::WebBrowser1DocumentComplete(const QUrl&)
{
    // Runs after every loaded document, so a reloaded banner is tidied again.
    ui_->WebBrowser1->hideBodyChrome();
    StartupTrace::mark("login-banner-loaded");
}

}  // namespace qz
