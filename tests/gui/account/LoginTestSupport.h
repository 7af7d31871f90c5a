#pragma once
// What the login-window tests share: a program folder with its set folder, dialogs answered by
// script, a platform that starts nothing, a clean run state, and a few steps of a user.
#include "AppDir.h"
#include "ClientState.h"
#include "Dialogs.h"
#include "HtmlView.h"
#include "LoginForm.h"
#include "RecordingPlatform.h"
#include "Session.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace qz::test {

// Records every box and answers questions from a list (No when the list is used up).
class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        bool question = false;
        QString text;
        QString caption;
    };

    void inform(QWidget*, const QString& text, const QString& caption) override
    {
        shown.append({false, text, caption});
    }
    bool ask(QWidget*, const QString& text, const QString& caption) override
    {
        shown.append({true, text, caption});
        return answers.isEmpty() ? false : answers.takeFirst();
    }

    QList<Shown> shown;
    QList<bool> answers;
};

class LoginFixture {
public:
    LoginFixture() : scopedPlatform_(platform)
    {
        QDir(folder.path()).mkdir(QStringLiteral("set"));
        setAppDirForTesting(folder.path());
        setDialogs(&dialogs);
        clientState().setCredentials(QString(), QString());
    }
    ~LoginFixture()
    {
        setDialogs(nullptr);
        setAppDirForTesting(QString());
        clientState().setCredentials(QString(), QString());
    }
    LoginFixture(const LoginFixture&) = delete;
    LoginFixture& operator=(const LoginFixture&) = delete;

    QString settingsPath() const { return folder.filePath(QStringLiteral("set/settings.ini")); }

    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    RecordingPlatform platform;

private:
    ScopedPlatform scopedPlatform_;
};

template <typename T>
T* control(const QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

inline QLineEdit* field(const QWidget& window, const char* name)
{
    return control<QLineEdit>(window, name);
}
inline QString statusText(const QWidget& window)
{
    return control<QLabel>(window, "Label2")->text();
}

// Types `text` into the field as a user would, replacing what was there.
inline void fill(const QWidget& window, const char* name, const QString& text)
{
    QLineEdit* edit = field(window, name);
    edit->clear();
    // One key press per character, Chinese and surrogate pairs included (keyClicks takes Latin-1).
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
        i += length - 1;
    }
}

inline void click(const QWidget& window, const char* name)
{
    QTest::mouseClick(control<QPushButton>(window, name), Qt::LeftButton);
}

inline void showTab(const QWidget& window, int index)
{
    control<QTabWidget>(window, "PageControl1")->setCurrentIndex(index);
}

inline void signIn(const QWidget& window, const QString& userName, const QString& password)
{
    showTab(window, 0);
    fill(window, "LabeledEdit1", userName);
    fill(window, "LabeledEdit2", password);
    click(window, "Button1");
}

inline void fillRegistration(const QWidget& window, const QStringList& values)
{
    const char* names[] = {"LabeledEdit3", "LabeledEdit4", "LabeledEdit5", "LabeledEdit6", "LabeledEdit7"};
    for (int i = 0; i < 5; ++i)
        fill(window, names[i], values.value(i));
}

inline void fillPasswordChange(const QWidget& window, const QStringList& values)
{
    const char* names[] = {"LabeledEdit8", "LabeledEdit9", "LabeledEdit10", "LabeledEdit11"};
    for (int i = 0; i < 4; ++i)
        fill(window, names[i], values.value(i));
}

}  // namespace qz::test
