/*
 * Hosts the web player window: an HTML view that PlayPage or ShowLiveTelevision navigates, plus a
 * check box for staying above other windows. The check box state lives in set\chkset.ini. It is
 * read back each time the program shows the window and written on every click. Applying the flag
 * waits for the event loop, and closing blanks the page.
 */
#include "WebPlayerForm.h"

#include "ui_WebPlayerForm.h"

#include "AppDir.h"
#include "HtmlView.h"
#include "IniFile.h"
#include "Platform.h"
#include "WindowEffects.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QTimer>

namespace qz {

namespace {

// A new IniFile for each read or write; no handle is kept between uses.
IniFile choiceFile()
{
    return IniFile(appPath(QStringLiteral("set\\chkset.ini")));
}

constexpr QStringView kSection = u"chk";
constexpr QStringView kKey = u"chk1";

}  // namespace

// No parent: a top-level window with its own task-bar button, not owned by the main window.
TForm13::TForm13(QWidget* parent) : QWidget(parent, Qt::Window), ui_(std::make_unique<::Ui::TForm13>())
{
    ui_->setupUi(this);
    openMaximised(this);
    connect(ui_->CheckBox1, &QCheckBox::clicked, this, &TForm13::CheckBox1Click);
}

TForm13::~TForm13() = default;

HtmlView* TForm13::webView() const
{
    return ui_->WebBrowser1;
}

void TForm13::PlayPage(const QString& address, const QString& caption)
{
    show();
    // Clears only the minimised bit and adds maximised, keeping any other state flags.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    raise();
    activateWindow();
    ui_->WebBrowser1->navigate(QUrl(address));
    setWindowTitle(caption);
}

void TForm13::ShowLiveTelevision(const QUrl& page)
{
    // Reset before showing, so a window that was maximised can take the fixed size set below.
    setWindowState(Qt::WindowNoState);
    show();
    resize(1020, 600);
    centreOnScreen(this);
    setWindowTitle(QStringLiteral("翠鸮快映电视直播-付费频道免费看！"));
    ui_->WebBrowser1->navigate(page);
}

void TForm13::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring from the task bar; only
    // shows the program asks for reload the choice.
    if (!event->spontaneous())
        FormShow();
}

void TForm13::FormShow()
{
    // The current check state is the default, so with nothing stored the comparison returns early
    // and nothing is written.
    const bool stored = choiceFile().readBool(kSection, kKey, ui_->CheckBox1->isChecked());
    if (stored == ui_->CheckBox1->isChecked())
        return;
    ui_->CheckBox1->setChecked(stored);
    // setChecked does not emit clicked, so the handler is called by hand to apply the flag; it
    // also writes the same value back.
    CheckBox1Click();
}

void TForm13::CheckBox1Click()
{
    // Changing the window's flags re-shows it: not from inside the showing itself.
    QTimer::singleShot(0, this, &TForm13::applyAlwaysOnTop);
    choiceFile().writeBool(kSection, kKey, ui_->CheckBox1->isChecked());
}

void TForm13::applyAlwaysOnTop()
{
    const bool onTop = ui_->CheckBox1->isChecked();
    // Skips the call when the window already has the wanted flag, since changing flags re-shows
    // the window.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
        platform().SetAlwaysOnTop(this, onTop);
}

void TForm13::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TForm13::FormClose()
{
    // A page left loaded would go on playing behind the hidden window.
    ui_->WebBrowser1->navigate(QUrl(QStringLiteral("about:blank")));
}

}  // namespace qz
