/*
 * Routes information boxes and Yes/No questions through a replaceable Dialogs object: the
 * shorthands call dialogs(), which returns a test's installed object or a static
 * QMessageBox-backed one.
 */
#include "Dialogs.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace qz {
namespace {

class MessageBoxDialogs final : public Dialogs {
public:
    void inform(QWidget* parent, const QString& text, const QString& caption) override
    {
        QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
        // Plain text keeps markup in service replies from being rendered.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
    bool ask(QWidget* parent, const QString& text, const QString& caption) override
    {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
        box.setTextFormat(Qt::PlainText);
        // Enter answers Yes.
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }
};

MessageBoxDialogs& messageBoxes()
{
    static MessageBoxDialogs instance;
    return instance;
}

// A test's object, not owned; nullptr selects the message boxes.
Dialogs* installed = nullptr;

}  // namespace

Dialogs& dialogs()
{
    // Checked on each call, so installing or clearing takes effect at once.
    return installed ? *installed : messageBoxes();
}

void setDialogs(Dialogs* replacement)
{
    installed = replacement;
}

QString applicationTitle()
{
    const QString name = QCoreApplication::applicationName();
    // Without an application name the built-in title is used.
    return name.isEmpty() ? QStringLiteral("翠鸮快映") : name;
}

void showMessage(QWidget* parent, const QString& text)
{
    dialogs().inform(parent, text, applicationTitle());
}

void showMessage(QWidget* parent, const QString& text, const QString& caption)
{
    dialogs().inform(parent, text, caption);
}

bool askYesNo(QWidget* parent, const QString& text, const QString& caption)
{
    return dialogs().ask(parent, text, caption);
}

}  // namespace qz
