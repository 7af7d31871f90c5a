#pragma once
// The main window: a small frameless launcher with its own title strip, the keyword box, picture
// buttons, a row of text links, the tray icon with its menu, and the workers that keep the
// sign-in alive and fetch the newest version and the play-page hosts.
#include "WindowRegistry.h"

#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace Ui {
class TForm1;
}

namespace qz {

class PictureButton;
class WindowDragger;
class WorkerHandle;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::main;

    // Runs the sign-in while the window is being created; by default the login window, modally.
    using SignInRunner = std::function<void(TForm1&)>;
    // The windows that the close button hides and "显示主界面" brings back, in this order:
    // TForm2, TForm4, TForm5, TForm6, TForm8, TForm9, TForm10, TForm11, TForm12.
    static constexpr int kHiddenWindowCount = 9;

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Creation: centres the window, runs the sign-in, shows the tray balloon. The entry calls it
    // right after constructing the window, before any other window exists.
    void FormCreate();
    void FormShow();
    void FormClose();

    // What a successful sign-in sets in this window.
    void SignedIn(const QString& userName);

    // Close to the tray, restore, minimise, exit.
    void Image14Click();
    void N3Click();
    void TrayIcon1DblClick();
    void Image17Click();
    void N2Click();

    // Update button and update link.
    void Image11Click();
    void Label16Click();

    // The search itself (search picture and Enter in the keyword box): checks the keyword,
    // keeps the history and hands it to the run's search session.
    void Button1Click();
    // Clearing the keyword history ("清除搜索历史", "清除搜索记录").
    void Label12Click();
    void N8Click();

    // Commands that show other windows or pages.
    void Image3Click();   // publish window, toggled
    void Image7Click();   // chat board, toggled
    void Image20Click();  // disc bag (Image5 and Image20)
    void Label5Click();   // cloud films
    void Label6Click();   // live TV
    void Label7Click();   // search settings
    void Label11Click();  // timed shutdown
    void Label14Click();  // watch history
    void N1Click();       // the maker's web site
    void N6Click();       // promoter page, toggled
    void N11Click();      // search settings
    void N12Click();      // live TV
    void N14Click();      // disc bag
    void N15Click();      // cloud films
    void N16Click();      // timed shutdown
    void N17Click();      // watch history
    void N21Click();      // the maker's live page

    QSystemTrayIcon* TrayIcon1() const { return trayIcon_; }
    QMenu* PopupMenu1() const { return trayMenu_; }
    const std::array<bool, kHiddenWindowCount>& HiddenWindows() const { return hiddenWindows_; }
    std::shared_ptr<WorkerHandle> heartbeatWorker() const { return heartbeat_; }
    std::shared_ptr<WorkerHandle> versionWorker() const { return versionWorker_; }

    // Tests replace the login window (nullptr: the login window again).
    static void setSignInRunnerForTesting(SignInRunner runner);
    // Tests decide whether a system tray is there (nullopt: ask the desktop).
    static void setTrayAvailableForTesting(std::optional<bool> available);
    static bool trayAvailable();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void loadPictures();
    void applyStyle();
    void makePictureButtons();
    void makeLinks();
    void makeTrayIcon();
    void makeTrayMenu();
    void addDragHandles();
    void connectHandlers();
    QAction* addMenuItem(QMenu* menu, const char* name, const QString& caption, void (TForm1::*handler)());
    QAction* addMenuSeparator(QMenu* menu, const char* name);

    std::array<QWidget*, kHiddenWindowCount> trayWindows() const;
    void loadKeywordHistory();
    void clearKeywordHistory();
    void startHeartbeat();
    void stopHeartbeat();
    void SignOff();
    // The disc bag file read when the window shows, the watch history written at exit.
    void LoadDiscBag();
    void SaveWatchHistory();

    std::unique_ptr<::Ui::TForm1> ui_;
    QSystemTrayIcon* trayIcon_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    WindowDragger* dragger_ = nullptr;
    std::array<bool, kHiddenWindowCount> hiddenWindows_{};
    std::shared_ptr<WorkerHandle> heartbeat_;
    std::shared_ptr<WorkerHandle> versionWorker_;
    bool closing_ = false;
};

}  // namespace qz
