#pragma once
// The program's window set for GUI tests: a temporary program folder with its set folder, a
// recording platform, scripted message boxes, and every window created in the entry's order
// with a sign-in that needs no login window.
#include "AllForms.h"
#include "AppDir.h"
#include "ClientState.h"
#include "Dialogs.h"
#include "MainForm.h"
#include "ProgramEntry.h"
#include "RecordingPlatform.h"
#include "SearchSession.h"
#include "ServiceProxy.h"
#include "Session.h"

#include <QApplication>
#include <QDir>
#include <QList>
#include <QTemporaryDir>

namespace qz::test {

// Records every box and answers the questions from a script (No when the script is empty).
class ScriptedDialogs : public Dialogs {
public:
    struct Box {
        bool question = false;
        QString text;
        QString caption;
    };

    void inform(QWidget*, const QString& text, const QString& caption) override { boxes << Box{false, text, caption}; }
    bool ask(QWidget*, const QString& text, const QString& caption) override
    {
        boxes << Box{true, text, caption};
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    QList<Box> boxes;
    QList<bool> answers;
};

class AppFixture {
public:
    AppFixture() : scopedPlatform_(platform)
    {
        // The program's title (the default caption of its boxes) and standard texts.
        prepareApplication(*static_cast<QApplication*>(QCoreApplication::instance()));
        setAppDirForTesting(dir.path());
        QDir(dir.path()).mkpath(QStringLiteral("set"));
        setDialogs(&dialogs);
        clientState().setCredentials(QString(), QString());
        clientState().setPlayHosts({}, QString());
        TForm1::setTrayAvailableForTesting(true);
        // No service unless a test starts one: a closed port fails at once.
        ServiceProxy::setDefaultAddress({QStringLiteral("127.0.0.1"), 1});
        ServiceProxy::setDefaultTotalTimeoutSeconds(ServiceProxy::kDefaultTotalTimeoutSeconds);
    }

    ~AppFixture()
    {
        destroyWindows();
        // The run's search outlives the windows: its worker and reply go with this run.
        SearchSession::instance().restartForTesting();
        TForm1::setSignInRunnerForTesting(nullptr);
        TForm1::setTrayAvailableForTesting(std::nullopt);
        setDialogs(nullptr);
        setAppDirForTesting(QString());
    }

    // The windows of a run in which `userName` signed in (nobody when empty).
    void createSignedIn(const QString& userName = QStringLiteral("cuixiao01"),
                        const QString& password = QStringLiteral("secret01"))
    {
        TForm1::setSignInRunnerForTesting([userName, password](TForm1& form) {
            if (userName.isEmpty())
                return;
            clientState().setCredentials(userName, password);
            form.SignedIn(userName);
        });
        createWindows();
    }

    TForm1* main() const { return qz::test::form<TForm1>(); }

    QString path(const QString& relative) const { return dir.filePath(relative); }

    QTemporaryDir dir;
    RecordingPlatform platform;
    ScriptedDialogs dialogs;

private:
    ScopedPlatform scopedPlatform_;
};

}  // namespace qz::test
