#pragma once
// The player-path dialog: where the local film player is installed. Play dispatch shows it with
// the not-found panel when no player file exists; the search settings show it without.
#include "WindowRegistry.h"

#include <QDialog>
#include <QString>

class QFileDialog;

#include <functional>
#include <memory>
#include <optional>

namespace qz {

namespace Ui {
class TForm19;
}

class TForm19 : public QDialog {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::playerPath;

    // Asks the user for a file; nullopt when the dialog was cancelled.
    using FileChooser = std::function<std::optional<QString>(QWidget* parent)>;

    explicit TForm19(QWidget* parent = nullptr);
    ~TForm19() override;

    // The chosen player path as Label5 shows it ("当前未手动指定快播安装路径" when none is chosen).
    QString chosenPath() const;

    // Shown by play dispatch: the player was not found.
    void ShowPlayerNotFound();
    // Shown by the search settings: a path chosen by hand, without the not-found panel.
    void ShowForManualChoice();

    void FormCreate();   // the remembered path into Label5
    void FormClose();    // Label5 to set\qvodset.ini
    void Label4Click();  // manual choice
    void Label6Click();  // automatic detection
    void Image1Click();  // the installer's download page in the browser

    // The installer's download address.
    static QString installerAddress();

    // Tests answer the file-open dialog (nullptr: the real one again).
    static void setFileChooserForTesting(FileChooser chooser);

public slots:
    // Every way of closing (close button, Esc, the window manager) ends here.
    void done(int result) override;

private:
    void showWithPanel(bool panelVisible);
    std::optional<QString> chooseFile();

    std::unique_ptr<Ui::TForm19> ui_;
    QFileDialog* openDialog_ = nullptr;  // "OpenDialog1", made when first needed
};

}  // namespace qz
