/*
 * Drives the main window. The constructor builds pictures, picture buttons, links, tray menu, tray
 * icon and drag handles. FormCreate centres the window and runs the modal sign-in, whose signedIn
 * signal fills in the user name and keyword history. Each show the program makes animates the
 * window open, starts the version check once and restarts the heartbeat. Closing signs off, stops
 * the heartbeat, saves the watch history and quits. Hiding to the tray and restoring share
 * hiddenWindows_, indexed in trayWindows order.
 */
#include "MainForm.h"

#include "ui_MainForm.h"

#include "Assets.h"
#include "AutoUpdate.h"
#include "BlockingCall.h"
#include "ClickableLabel.h"
#include "ClientState.h"
#include "Dialogs.h"
#include "HeartbeatWorker.h"
#include "KeywordHistory.h"
#include "LoginForm.h"
#include "PersonalCollections.h"
#include "PictureButton.h"
#include "Platform.h"
#include "PlayDispatch.h"
#include "ProgramConfig.h"
#include "SearchSession.h"
#include "ServiceLog.h"
#include "ServicePages.h"
#include "ServiceProxy.h"
#include "Session.h"
#include "TextForms.h"
#include "VersionCheck.h"
#include "VersionWorker.h"
#include "WindowDragger.h"
#include "WindowEffects.h"
#include "WindowRegistry.h"
#include "Worker.h"

#include "qzconfig.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QShowEvent>
#include <QSystemTrayIcon>
#include <QTimer>

namespace qz {
namespace {

// The sign-off's limit for the whole call: the user has already left, and the service ends a
// sign-in that is not renewed by itself, so the reply is not worth more than a moment.
constexpr int kSignOffTimeoutSeconds = 5;

// Test hook kept in a function-local static; while empty, FormCreate runs the real login window.
TForm1::SignInRunner& signInRunnerOverride()
{
    static TForm1::SignInRunner runner;
    return runner;
}

// While unset, Qt is asked whether a tray exists; a set value replaces that answer.
std::optional<bool>& trayAvailableOverride()
{
    static std::optional<bool> available;
    return available;
}

// The login window, modal, owned by nobody; its sign-in fills this window.
void runLoginWindow(TForm1& form, const QString& versionText)
{
    // The login window lives on this stack frame; exec blocks until it closes, and the sign-in
    // reaches the form through the signal before that.
    TFormlogin login(versionText);
    QObject::connect(&login, &TFormlogin::signedIn, &form, &TForm1::SignedIn);
    login.exec();
}

void paintWhite(QLabel* label)
{
    // Plain text, so a user name shown in Label1 is never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(QStringLiteral("color: white;"));
}

// The stem "tray" gives :/icons/tray-16.png through tray-256.png, seven sizes for QIcon to choose
// from.
QIcon iconOfSizes(const QString& stem)
{
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(stem).arg(size), QSize(size, size));
    return icon;
}

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), ui_(std::make_unique<::Ui::TForm1>())
{
    // Must come first: every later step reaches widgets through ui_.
    ui_->setupUi(this);
    // Not a fixed size: the opening animation grows the window from its centre. Without a frame
    // the user cannot resize it anyway.
    resize(708, 502);
    // Label4 carries the running version, read later by the login window, the version worker and
    // the update check.
    ui_->Label4->setText(QStringLiteral(QZ_CLIENT_VERSION));
    // Stays hidden until the version worker's callback shows it.
    ui_->Label16->hide();
    applyStyle();
    loadPictures();
    makePictureButtons();
    makeLinks();
    makeTrayMenu();
    makeTrayIcon();
    addDragHandles();
    connectHandlers();
}

TForm1::~TForm1()
{
    stopHeartbeat();
    if (trayIcon_)
        trayIcon_->hide();
}

void TForm1::setSignInRunnerForTesting(SignInRunner runner)
{
    signInRunnerOverride() = std::move(runner);
}

void TForm1::setTrayAvailableForTesting(std::optional<bool> available)
{
    trayAvailableOverride() = available;
}

bool TForm1::trayAvailable()
{
    if (trayAvailableOverride())
        return *trayAvailableOverride();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// --- building the window ---

void TForm1::applyStyle()
{
    // The uncovered edges of the window are its 2-pixel black border.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);

    for (QLabel* label :
         std::initializer_list<QLabel*>{ui_->Label1, ui_->Label2, ui_->Label3, ui_->Label4, ui_->Label17, ui_->Label8,
                                        ui_->Label9, ui_->Label10, ui_->Label13, ui_->Label15})
        paintWhite(label);

    // Tahoma where the system has it; Chinese keywords fall back to the CJK face.
    QFont keywordFont;
    keywordFont.setFamilies(
        {QStringLiteral("Tahoma"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans CJK")});
    keywordFont.setPixelSize(21);
    ui_->ComboBox1->setFont(keywordFont);
    ui_->ComboBox1->setStyleSheet(
        QStringLiteral("QComboBox { background: white; color: black; border: 1px solid #0d5c46; padding: 0 4px; }"));
}

void TForm1::loadPictures()
{
    // Rendering at the device pixel ratio gives a label on a 2x screen twice as many pixels per
    // side.
    const qreal ratio = devicePixelRatioF();
    // Each picture is rendered once at its label's current size; a label resized later keeps this
    // rendering.
    const auto show = [ratio](ClickableLabel* label, const char* name) {
        label->setPixmap(
            svgPicture(QStringLiteral(":/pictures/main/%1.svg").arg(QLatin1String(name)), label->size(), ratio));
    };
    show(ui_->Image12, "title");
    show(ui_->Image15, "logo");
    show(ui_->Image1, "background");
    show(ui_->Image6, "bottom");
    show(ui_->Image13, "close");
    show(ui_->Image14, "close-hover");
    show(ui_->Image16, "minimize");
    show(ui_->Image17, "minimize-hover");
    show(ui_->Image2, "publish");
    show(ui_->Image3, "publish-hover");
    show(ui_->Image4, "chat");
    show(ui_->Image7, "chat-hover");
    show(ui_->Image10, "update");
    show(ui_->Image11, "update-hover");
    show(ui_->Image5, "discbag");
    show(ui_->Image20, "discbag-hover");
    show(ui_->Image18, "search");
    show(ui_->Image19, "search-hover");
}

void TForm1::makePictureButtons()
{
    const PictureButton::Options quiet{.soundOnEnter = false, .restoreOnPress = true};
    const PictureButton::Options search{.soundOnEnter = true, .restoreOnPress = true};
    const PictureButton::Options plain{.soundOnEnter = true, .restoreOnPress = false};
    const auto pair = [this](ClickableLabel* normal, ClickableLabel* highlighted, PictureButton::Options options,
                             void (TForm1::*handler)()) {
        auto* button = new PictureButton(normal, highlighted, options);
        connect(button, &PictureButton::clicked, this, handler);
    };
    pair(ui_->Image13, ui_->Image14, quiet, &TForm1::Image14Click);
    pair(ui_->Image16, ui_->Image17, quiet, &TForm1::Image17Click);
    pair(ui_->Image18, ui_->Image19, search, &TForm1::Button1Click);
    pair(ui_->Image2, ui_->Image3, plain, &TForm1::Image3Click);
    pair(ui_->Image4, ui_->Image7, plain, &TForm1::Image7Click);
    pair(ui_->Image10, ui_->Image11, plain, &TForm1::Image11Click);
    pair(ui_->Image5, ui_->Image20, plain, &TForm1::Image20Click);
    // The disc-bag button answers on both of its pictures.
    connect(ui_->Image5, &ClickableLabel::clicked, this, &TForm1::Image20Click);
}

void TForm1::makeLinks()
{
    const auto link = [this](ClickableLabel* label, void (TForm1::*handler)()) {
        styleAsLink(label);
        connect(label, &ClickableLabel::clicked, this, handler);
    };
    link(ui_->Label5, &TForm1::Label5Click);
    link(ui_->Label6, &TForm1::Label6Click);
    link(ui_->Label7, &TForm1::Label7Click);
    link(ui_->Label14, &TForm1::Label14Click);
    link(ui_->Label11, &TForm1::Label11Click);
    link(ui_->Label12, &TForm1::Label12Click);
    link(ui_->Label16, &TForm1::Label16Click);
    // Label16 is underlined on top of the link style.
    QFont underlined = ui_->Label16->font();
    underlined.setUnderline(true);
    ui_->Label16->setFont(underlined);
}

QAction* TForm1::addMenuItem(QMenu* menu, const char* name, const QString& caption, void (TForm1::*handler)())
{
    auto* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, handler);
    return action;
}

QAction* TForm1::addMenuSeparator(QMenu* menu, const char* name)
{
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QLatin1String(name));
    return separator;
}

void TForm1::makeTrayMenu()
{
    // Parented to the window, so the menu lives as long as the window.
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName(QStringLiteral("PopupMenu1"));
    addMenuItem(trayMenu_, "N6", QStringLiteral("推广员申请及说明"), &TForm1::N6Click);
    addMenuSeparator(trayMenu_, "N7");
    addMenuItem(trayMenu_, "N16", QStringLiteral("定时关机"), &TForm1::N16Click);
    addMenuItem(trayMenu_, "N3", QStringLiteral("显示主界面"), &TForm1::N3Click);
    addMenuItem(trayMenu_, "N14", QStringLiteral("我的盘包"), &TForm1::N14Click);
    addMenuSeparator(trayMenu_, "N4");
    addMenuItem(trayMenu_, "N8", QStringLiteral("清除搜索记录"), &TForm1::N8Click);
    addMenuItem(trayMenu_, "N11", QStringLiteral("搜索设置"), &TForm1::N11Click);
    addMenuSeparator(trayMenu_, "N5");
    addMenuItem(trayMenu_, "N17", QStringLiteral("观看历史"), &TForm1::N17Click);
    addMenuItem(trayMenu_, "N15", QStringLiteral("云端影视"), &TForm1::N15Click);
    addMenuItem(trayMenu_, "N1", QStringLiteral("官方网站"), &TForm1::N1Click);
    // The submenu's own action carries the name N10, and the submenu N10Menu.
    auto* live = new QMenu(QStringLiteral("电视直播"), trayMenu_);
    live->setObjectName(QStringLiteral("N10Menu"));
    live->menuAction()->setObjectName(QStringLiteral("N10"));
    addMenuItem(live, "N12", QStringLiteral("翠鸮快映直播系统"), &TForm1::N12Click);
    addMenuSeparator(live, "N13");
    addMenuItem(live, "N21", QStringLiteral("翠鸮电影网直播系统"), &TForm1::N21Click);
    trayMenu_->addMenu(live);
    addMenuSeparator(trayMenu_, "N9");
    addMenuItem(trayMenu_, "N2", QStringLiteral("退出程序"), &TForm1::N2Click);
}

void TForm1::makeTrayIcon()
{
    // Parented to the window; the destructor hides it before the window goes.
    trayIcon_ = new QSystemTrayIcon(iconOfSizes(QStringLiteral("tray")), this);
    trayIcon_->setObjectName(QStringLiteral("TrayIcon1"));
    trayIcon_->setToolTip(QStringLiteral("翠鸮快映"));
    trayIcon_->setContextMenu(trayMenu_);
    connect(trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a double click answers here; the context menu comes from setContextMenu.
        if (reason == QSystemTrayIcon::DoubleClick)
            TrayIcon1DblClick();
    });
    // Without a tray the menu would be out of reach: a right click on the window opens it.
    if (!trayAvailable()) {
        setContextMenuPolicy(Qt::CustomContextMenu);
        connect(this, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& pos) { trayMenu_->popup(mapToGlobal(pos)); });
    }
}

void TForm1::addDragHandles()
{
    dragger_ = new WindowDragger(this);
    for (QWidget* handle : std::initializer_list<QWidget*>{ui_->Image12, ui_->Image6, ui_->Image15, ui_->Image1,
                                                           ui_->Label1, ui_->Label2, ui_->Label3, ui_->Label4})
        dragger_->addHandle(handle);
}

void TForm1::connectHandlers()
{
    // Both the search picture and Button1 end in Button1Click.
    connect(ui_->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    // Enter in the keyword box presses the window's default button.
    connect(ui_->ComboBox1->lineEdit(), &QLineEdit::returnPressed, ui_->Button1, &QPushButton::click);
}

// --- creation, showing, closing ---

void TForm1::FormCreate()
{
    centreOnScreen(this);
    // The play host list is emptied before the sign-in starts.
    clientState().setPlayHostList({});
    // A test runner, when set, replaces the login window.
    if (signInRunnerOverride())
        signInRunnerOverride()(*this);
    else
        runLoginWindow(*this, ui_->Label4->text());
    // A balloon needs a tray icon to point at.
    if (trayAvailable())
        trayIcon_->showMessage(QStringLiteral("翠鸮快映"), QStringLiteral("hi！右键点我弹出系统菜单哦。"));
}

void TForm1::SignedIn(const QString& userName)
{
    // A user "u1" reads "[u1]已登录".
    ui_->Label1->setText(QLatin1Char('[') + userName + QStringLiteral("]已登录"));
    // The tray icon becomes visible only after a sign-in.
    trayIcon_->setVisible(true);
    loadKeywordHistory();
}

void TForm1::loadKeywordHistory()
{
    const QStringList entries = KeywordHistory().load();
    // Items are appended to whatever the box already holds.
    ui_->ComboBox1->addItems(entries);
    // The first entry, the most recent, becomes the current text.
    if (ui_->ComboBox1->count() > 0)
        ui_->ComboBox1->setCurrentIndex(0);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Coming back from the task bar is no new showing.
    if (!event->spontaneous())
        FormShow();
}

void TForm1::FormShow()
{
    // The keyword box is hidden while animateOpen runs and shown again after it returns.
    ui_->ComboBox1->hide();
    animateOpen(this, 300);
    ui_->ComboBox1->show();
    ui_->ComboBox1->setFocus();
    // The version check starts on the first show only; later shows keep the same worker.
    if (!versionWorker_)
        versionWorker_ = VersionWorker::start(this, ui_->Label4->text(), [this] { ui_->Label16->show(); });
    // Each show restarts the heartbeat; startHeartbeat stops any running one first.
    startHeartbeat();
    LoadDiscBag();
}

void TForm1::startHeartbeat()
{
    // Stopping before starting means repeated shows never leave two heartbeats running.
    stopHeartbeat();
    heartbeat_ = HeartbeatWorker::start(this, clientState().userName());
}

void TForm1::stopHeartbeat()
{
    if (heartbeat_) {
        // The worker is told to stop before the handle is dropped.
        heartbeat_->stop();
        heartbeat_.reset();
    }
}

void TForm1::LoadDiscBag()
{
    // set\Favorites.txt, when it can be read, replaces the bag; its window follows.
    personalCollections().loadBag();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TForm1::FormClose()
{
    // N2Click on a hidden window calls FormClose directly, and a close event can still follow; the
    // flag lets the leaving steps run once.
    if (closing_)
        return;
    closing_ = true;
    // The window animates shut before the sign-off call, which can wait up to five seconds.
    animateClose(this, 300);
    SignOff();
    stopHeartbeat();
    SaveWatchHistory();
    trayIcon_->hide();
    // The program ends with its main window; other windows closing never end it.
    QCoreApplication::quit();
}

void TForm1::SignOff()
{
    // Leaving goes on whatever the service says, and waits for it only briefly.
    ServiceProxy::Options options;
    // Connect, receive and whole-call limits are all five seconds.
    options.connectTimeoutSeconds = kSignOffTimeoutSeconds;
    options.receiveTimeoutSeconds = kSignOffTimeoutSeconds;
    options.totalTimeoutSeconds = kSignOffTimeoutSeconds;
    const QString userName = clientState().userName();
    try {
        // runBlockingCall waits for the call; a ServiceError it raises is only logged below.
        runBlockingCall(this, [&] { ServiceProxy(options).upstatus2(userName, QString(), QString()); });
    } catch (const ServiceError& error) {
        logUnseenFailure("upstatus2", error);
    }
}

void TForm1::SaveWatchHistory()
{
    // set\v_record.ini; leaving goes on whether or not it could be written, but the user hears
    // that this run's history is lost (the old file is still whole).
    if (!personalCollections().saveHistory())
        showMessage(this, WatchHistory::kNotSaved.toString());
}

// --- tray: hide all, restore, minimise, exit ---

std::array<QWidget*, TForm1::kHiddenWindowCount> TForm1::trayWindows() const
{
    const WindowRegistry& registry = windowRegistry();
    // This order fixes each window's index in hiddenWindows_; Image14Click and N3Click both depend
    // on it.
    return {registry.window(WindowRole::results),         registry.window(WindowRole::publish),
            registry.window(WindowRole::publishedUpdate), registry.window(WindowRole::chat),
            registry.window(WindowRole::keywordPublish),  registry.window(WindowRole::report),
            registry.window(WindowRole::emoticons),       registry.window(WindowRole::promoter),
            registry.window(WindowRole::discBag)};
}

void TForm1::Image14Click()
{
    // Without a tray the window is only minimised, and no other window is hidden.
    if (!trayAvailable()) {
        // No tray to come back from: hiding everything would strand the user.
        showMinimized();
        return;
    }
    hide();
    const auto list = trayWindows();
    // A window not yet created ends the loop: if the third of the nine is missing, only the first
    // two are recorded and hidden.
    for (int i = 0; i < kHiddenWindowCount; ++i) {
        if (!list[i])
            return;
        // Visibility is recorded before hiding, so restoring shows only the windows that were
        // showing.
        hiddenWindows_[i] = list[i]->isVisible();
        list[i]->hide();
    }
}

void TForm1::N3Click()
{
    // The main window comes up first, then each recorded window.
    bringUp(this);
    const auto list = trayWindows();
    for (int i = 0; i < kHiddenWindowCount; ++i) {
        if (!list[i])
            return;
        // A window recorded as hidden is set hidden again, not shown.
        list[i]->setVisible(hiddenWindows_[i]);
    }
}

void TForm1::TrayIcon1DblClick()
{
    const ClientState::Snapshot state = clientState().snapshot();
    // The tray restores only after a sign-in has left both a user name and a password in the
    // client state.
    if (!state.userName.isEmpty() && !state.password.isEmpty())
        N3Click();
}

void TForm1::Image17Click()
{
    showMinimized();
}

void TForm1::N2Click()
{
    if (!askYesNo(this, QStringLiteral("您想要退出程序吗？"), QStringLiteral("关闭程序")))
        return;
    // A visible window closes through closeEvent, which calls FormClose; a hidden one calls
    // FormClose directly.
    if (isVisible())
        close();
    else
        FormClose();
}

// --- update ---

void TForm1::Image11Click()
{
    QString reply;
    try {
        // A failed service call ends the check without a word.
        reply = runBlockingCall(this, [] { return ServiceProxy().getversion(); });
    } catch (const ServiceError&) {
        return;
    }
    const QString running = ui_->Label4->text();
    const VersionVerdict verdict = newerVersionAvailable(reply, running);
    // An unreadable reply also ends it silently.
    if (!verdict.readable)
        return;
    if (!verdict.newer) {
        showMessage(this, QStringLiteral("未发现新版本"));
        return;
    }
    // Running 2.1 with 2.3 newest asks "当前:2.1 => 最新:2.3" and then whether to update now.
    const QString question = QStringLiteral("当前:") + running + QStringLiteral(" => 最新:") + verdict.newest
                             + QStringLiteral("\n\n是否立即更新？");
    if (askYesNo(this, question, QStringLiteral("发现新版")))
        StartAutoUpdate();
}

void TForm1::Label16Click()
{
    StartAutoUpdate();
}

// --- search and keyword history ---

namespace {

bool isKeyword(const QString& text)
{
    return !text.isEmpty() && text != QStringLiteral("请输入影片或演员关键字")
           && text != QStringLiteral("请输入影片名称关键字");
}

}  // namespace

void TForm1::Button1Click()
{
    QComboBox* box = ui_->ComboBox1;
    // The trimmed text is written back, so the box, the history and the search all use the same
    // spelling.
    const QString keyword = TrimBlanks(box->currentText()).toString();
    box->setEditText(keyword);
    // The two placeholder prompts count as no keyword.
    if (!isKeyword(keyword)) {
        showMessage(this, QStringLiteral("请输入搜索关键字"));
        return;
    }

    QStringList entries;
    for (int i = 0; i < box->count(); ++i)
        entries << box->itemText(i);
    // The history is rebuilt from the box's items, not from the file.
    entries = KeywordHistory::promote(entries, keyword);
    box->clear();
    box->addItems(entries);
    box->setCurrentIndex(0);
    // The box keeps the new list whether or not the file write succeeds.
    KeywordHistory().save(entries);

    // After promote the current text is entry 0: typing "matrix" with "Matrix" already in the
    // history searches "Matrix".
    SearchSession::instance().search(box->currentText());
}

void TForm1::Label12Click()
{
    clearKeywordHistory();
}

void TForm1::N8Click()
{
    clearKeywordHistory();
}

void TForm1::clearKeywordHistory()
{
    if (!askYesNo(this, QStringLiteral("确定要清除搜索记录吗？"), QStringLiteral("提示信息")))
        return;
    // The box is emptied and the message shown before the file is deleted; the deletion's result
    // is not reported.
    ui_->ComboBox1->clear();
    ui_->ComboBox1->clearEditText();
    showMessage(this, QStringLiteral("清除完毕！"));
    KeywordHistory().clear();
}

// --- commands that show other windows and pages ---

void TForm1::Image3Click()
{
    // Publish and promoter toggle their windows; the other commands only open theirs.
    windowRegistry().toggle(WindowRole::publish);
}
void TForm1::Image7Click()
{
    windowRegistry().open(WindowRole::chat);
}
void TForm1::Image20Click()
{
    windowRegistry().open(WindowRole::discBag);
}
void TForm1::N14Click()
{
    windowRegistry().open(WindowRole::discBag);
}
void TForm1::Label5Click()
{
    windowRegistry().open(WindowRole::cloudFilms);
}
void TForm1::N15Click()
{
    windowRegistry().open(WindowRole::cloudFilms);
}
void TForm1::Label7Click()
{
    windowRegistry().open(WindowRole::searchSettings);
}
void TForm1::N11Click()
{
    windowRegistry().open(WindowRole::searchSettings);
}
void TForm1::Label11Click()
{
    windowRegistry().open(WindowRole::shutdown);
}
void TForm1::N16Click()
{
    windowRegistry().open(WindowRole::shutdown);
}
void TForm1::Label14Click()
{
    windowRegistry().open(WindowRole::watchHistory);
}
void TForm1::N17Click()
{
    windowRegistry().open(WindowRole::watchHistory);
}
void TForm1::N6Click()
{
    windowRegistry().toggle(WindowRole::promoter);
}
void TForm1::Label6Click()
{
    ShowLiveTelevision();
}

// The tray item and the link show the same live television page.
void TForm1::N12Click()
{
    Label6Click();
}

void TForm1::N1Click()
{
    // Opens the maker's site from the program configuration.
    platform().OpenInInternetExplorer(programConfig().makerSite);
}

void TForm1::N21Click()
{
    // The leading slash replaces any path of filmSite, so only its scheme and host are kept before
    // /Plus/Live/.
    const QUrl live = QUrl(programConfig().filmSite).resolved(QUrl(QStringLiteral("/Plus/Live/")));
    platform().OpenInInternetExplorer(live.toString());
}

}  // namespace qz
