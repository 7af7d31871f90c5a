#include "ProgramEntry.h"

#include "AppDir.h"
#include "ClientState.h"
#include "Dialogs.h"
#include "MainForm.h"
#include "Platform.h"
#include "Session.h"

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
#include "SearchSettingsForm.h"
#include "ShutdownForm.h"
#include "WatchHistoryForm.h"
#include "WebPlayerForm.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace qz {
namespace {

const QString kTitle = QStringLiteral("翠鸮快映");

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 22, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/cuixiao-%1.png").arg(size), QSize(size, size));
    return icon;
}

void loadChineseTexts(QApplication& app) {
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

// The settings folder beside the program; the files in it are made as they are first written.
void makeSettingsFolder() { QDir().mkpath(appPath(QStringLiteral("set"))); }

template <typename Form>
Form* create(Form*& slot) {
    slot = new Form();
    return slot;
}

}  // namespace

void prepareApplication(QApplication& app) {
    QApplication::setApplicationName(kTitle);
    QApplication::setWindowIcon(programIcon());
    // Windows hidden to the tray or closed by the user never end the program; the main window
    // does, in its FormClose.
    QApplication::setQuitOnLastWindowClosed(false);
    loadChineseTexts(app);
}

bool refuseSecondCopy() {
    if (platform().AcquireSingleInstance(QStringLiteral("cuixiao777")))
        return false;
    showMessage(nullptr, QStringLiteral("系统中已经运行了本程序，请查看系统右下角托盘图标。"), QStringLiteral("系统信息"));
    return true;
}

void createWindows() {
    Windows& w = windows();
    create(w.form1)->FormCreate();
    create(w.form2);
    create(w.form4);
    create(w.form5);
    create(w.form6);
    create(w.form8);
    create(w.form9);
    create(w.form10);
    create(w.form11);
    create(w.form12);
    create(w.form13);
    create(w.form14);
    create(w.form15);
    create(w.form16);
    create(w.form17);
    create(w.form18);
    create(w.form19);
}

void destroyWindows() {
    Windows& w = windows();
    const auto drop = [](auto*& form) {
        delete form;
        form = nullptr;
    };
    drop(w.form19);
    drop(w.form18);
    drop(w.form17);
    drop(w.form16);
    drop(w.form15);
    drop(w.form14);
    drop(w.form13);
    drop(w.form12);
    drop(w.form11);
    drop(w.form10);
    drop(w.form9);
    drop(w.form8);
    drop(w.form6);
    drop(w.form5);
    drop(w.form4);
    drop(w.form2);
    drop(w.form1);
}

int runProgram(QApplication& app) {
    prepareApplication(app);
    if (refuseSecondCopy())
        return 0;
    makeSettingsFolder();
    createWindows();
    int exitCode = 0;
    // Without a signed-in user the main window is never shown and the run ends here.
    if (!clientState().userName().isEmpty()) {
        windows().form1->show();
        exitCode = QApplication::exec();
    }
    destroyWindows();
    return exitCode;
}

}  // namespace qz
