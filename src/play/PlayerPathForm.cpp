/*
 * Runs the player-path dialog. Label5 holds the chosen path: it is loaded from the settings at
 * construction and written back by done() whenever the dialog ends. A manual choice goes through
 * chooseFile, which uses a test override or one file dialog built on first use, and then through
 * PlayerPathChoice::manualChoice, which may refuse the file with a message. Automatic detection
 * replaces Label5 with what the platform finds. The picture link opens the installer's address,
 * resolved against the maker site.
 */
#include "PlayerPathForm.h"

#include "ui_PlayerPathForm.h"

#include "Assets.h"
#include "Dialogs.h"
#include "Platform.h"
#include "PlayerPathChoice.h"
#include "ProgramConfig.h"
#include "WindowEffects.h"

#include <QFileDialog>
#include <QUrl>

namespace qz {

namespace {

// One chooser for the whole process, shared by every instance. It is empty until a test sets one;
// while it is set, chooseFile calls it instead of the real dialog.
TForm19::FileChooser& fileChooserOverride()
{
    static TForm19::FileChooser chooser;
    return chooser;
}

}  // namespace

TForm19::TForm19(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TForm19>())
{
    ui_->setupUi(this);
    // Fixes the size the designer layout produced, so the dialog cannot be resized.
    setFixedSize(size());
    ui_->Image1->setPixmap(svgPicture(QStringLiteral(":/icons/cuixiao.svg"), QSize(56, 56), devicePixelRatioF()));
    connect(ui_->Label4, &ClickableLabel::clicked, this, &TForm19::Label4Click);
    connect(ui_->Label6, &ClickableLabel::clicked, this, &TForm19::Label6Click);
    connect(ui_->Image1, &ClickableLabel::clicked, this, &TForm19::Image1Click);
    centreOnScreen(this);
    // Runs last, so the generated Label5 exists when the remembered path is put into it.
    FormCreate();
}

TForm19::~TForm19() = default;

void TForm19::FormCreate()
{
    ui_->Label5->setText(PlayerPathChoice::load());
}

QString TForm19::chosenPath() const
{
    return ui_->Label5->text();
}

void TForm19::ShowPlayerNotFound()
{
    showWithPanel(true);
}

void TForm19::ShowForManualChoice()
{
    showWithPanel(false);
}

void TForm19::showWithPanel(bool panelVisible)
{
    ui_->Panel1->setVisible(panelVisible);
    show();
    raise();
    activateWindow();
}

void TForm19::Label4Click()
{
    const std::optional<QString> file = chooseFile();
    if (!file)
        return;
    // A file the user picked may still be refused (nullopt); the warning shows and Label5 keeps
    // its text.
    const std::optional<QString> chosen = PlayerPathChoice::manualChoice(*file);
    if (!chosen) {
        showMessage(this, PlayerPathChoice::kWrongFile.toString());
        return;
    }
    ui_->Label5->setText(*chosen);
}

void TForm19::Label6Click()
{
    ui_->Label5->setText(PlayerPathChoice::detected(platform().FindQvodPlayer()));
}

QString TForm19::installerAddress()
{
    return QUrl(programConfig().makerSite).resolved(QUrl(QStringLiteral("download/QvodSetupPlus5.exe"))).toString();
}

void TForm19::Image1Click()
{
    platform().OpenInInternetExplorer(installerAddress());
}

void TForm19::FormClose()
{
    PlayerPathChoice::save(ui_->Label5->text());
}

void TForm19::done(int result)
{
    // Saves first, so whatever Label5 shows, the not-chosen text included, is stored however the
    // dialog ends.
    FormClose();
    QDialog::done(result);
}

void TForm19::setFileChooserForTesting(FileChooser chooser)
{
    fileChooserOverride() = std::move(chooser);
}

std::optional<QString> TForm19::chooseFile()
{
    // A default-constructed std::function tests false, which is how passing nullptr hands choosing
    // back to the real dialog.
    if (fileChooserOverride())
        return fileChooserOverride()(this);
    // Built once and parented to the form, so later choices reuse the same dialog and it is
    // deleted with the form.
    if (!openDialog_) {
        openDialog_ = new QFileDialog(this);
        openDialog_->setObjectName(QStringLiteral("OpenDialog1"));
        openDialog_->setFileMode(QFileDialog::ExistingFile);
        openDialog_->setNameFilters({QStringLiteral("QvodPlayer (QvodPlayer.exe qvodplayer.exe QvodPlayer qvodplayer)"),
                                     QStringLiteral("* (*)")});
    }
    if (openDialog_->exec() != QDialog::Accepted)
        return std::nullopt;
    // value(0) gives an empty string on an empty list; manualChoice treats an empty choice as no
    // path chosen.
    return openDialog_->selectedFiles().value(0);
}

}  // namespace qz
