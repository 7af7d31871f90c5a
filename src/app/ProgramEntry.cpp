#include "ProgramEntry.h"

#include "AppDir.h"
#include "ClientState.h"
#include "Dialogs.h"
#include "MainForm.h"
#include "Platform.h"
#include "ServiceLog.h"
#include "Session.h"
#include "WindowRegistry.h"
#include "Worker.h"

#include "ChatForm.h"
#include "CloudFilmsForm.h"
#include "DiscBagForm.h"
#include "EmoticonForm.h"
#include "KeywordPublishForm.h"
#include "PlayerPathForm.h"
#include "ProfileForm.h"
#include "PromoterForm.h"
#include "PublishForm.h"
#include "PublishedUpdateForm.h"
#include "ReportForm.h"
#include "ResultsForm.h"
#include "SearchSession.h"
#include "SearchSettingsForm.h"
#include "ShutdownForm.h"
#include "WatchHistoryForm.h"
#include "WebPlayerForm.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdlib>

namespace qz {
namespace {

const QString kTitle = QStringLiteral("翠鸮快映");

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/cuixiao-%1.png").arg(size), QSize(size, size));
    return icon;
}

void loadChineseTexts(QApplication& app)
{
    const QString name = QStringLiteral("qtbase_zh_CN");
    if (app.findChild<QTranslator*>(name))
        return;
    auto* translator = new QTranslator(&app);
    translator->setObjectName(name);
    if (translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

// The settings folder (beside the program or in the user's data folder); the files in it are made
// as they are first written.
void makeSettingsFolder()
{
    QDir().mkpath(appPath(QStringLiteral("set")));
}

// Made and registered under its role.
template <typename Form>
Form* make()
{
    auto* form = new Form();
    windowRegistry().add(Form::kRole, form);
    return form;
}

// Made and registered with what a command that shows it does.
template <typename Form, typename Open>
Form* make(Open open)
{
    auto* form = new Form();
    windowRegistry().add(Form::kRole, form, [form, open] { (form->*open)(); });
    return form;
}

}  // namespace

void prepareApplication(QApplication& app)
{
    QApplication::setApplicationName(kTitle);
    // Ties the windows to the installed desktop entry cuixiao.desktop (its icon and name).
    QGuiApplication::setDesktopFileName(QStringLiteral("cuixiao"));
    QApplication::setWindowIcon(programIcon());
    // Windows hidden to the tray or closed by the user never end the program; the main window
    // does, in its FormClose.
    QApplication::setQuitOnLastWindowClosed(false);
    loadChineseTexts(app);
}

bool refuseSecondCopy()
{
    if (platform().AcquireSingleInstance(QStringLiteral("cuixiao777")))
        return false;
    showMessage(nullptr, QStringLiteral("系统中已经运行了本程序，请查看系统右下角托盘图标。"),
                QStringLiteral("系统信息"));
    return true;
}

void createWindows()
{
    // The main window first: its creation signs the user in, before any other window exists.
    make<TForm1>()->FormCreate();
    make<TForm2>()->ObserveSearch(SearchSession::instance());
    make<TForm4>();
    make<TForm5>();
    make<TForm6>(&TForm6::OpenChatBoard);
    make<TForm8>();
    make<TForm9>();
    make<TForm10>();
    make<TForm11>();
    make<TForm12>();
    make<TForm13>();
    make<TForm14>();
    make<TForm15>();
    make<TForm16>();
    make<TForm17>();
    make<TForm18>();
    // Opened by a command (the search settings), the dialog comes without its not-found notice.
    make<TForm19>(&TForm19::ShowForManualChoice);
}

void destroyWindows()
{
    WindowRegistry& registry = windowRegistry();
    for (int i = kWindowRoleCount - 1; i >= 0; --i) {
        const auto role = static_cast<WindowRole>(i);
        delete registry.window(role);
        registry.remove(role);
    }
}

void endWorkers(int exitCode)
{
    if (Worker::stopAllAndWait(kWorkerEndBound))
        return;
    // A worker still inside a service call would run on into freed state: the process ends
    // here instead (every file was written when the main window closed).
    qCWarning(lcService, "%d worker(s) still running at exit; ending at once", Worker::runningCount());
    std::_Exit(exitCode);
}

int runProgram(QApplication& app)
{
    prepareApplication(app);
    if (refuseSecondCopy())
        return 0;
    makeSettingsFolder();
    createWindows();
    int exitCode = 0;
    // Without a signed-in user the main window is never shown and the run ends here.
    if (!clientState().userName().isEmpty()) {
        windowRegistry().window(WindowRole::main)->show();
        exitCode = QApplication::exec();
    }
    endWorkers(exitCode);
    destroyWindows();
    return exitCode;
}

}  // namespace qz
