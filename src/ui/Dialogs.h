#pragma once
// Message boxes and Yes/No questions go through this seam so that tests can answer them.
// Texts are always shown as plain text: a service reply must not be able to inject rich text.
#include <QString>

class QWidget;

namespace qz {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // An information box with an OK button.
    virtual void inform(QWidget* parent, const QString& text, const QString& caption) = 0;
    // A Yes/No question; true for Yes.
    virtual bool ask(QWidget* parent, const QString& text, const QString& caption) = 0;
};

// The dialogs in use; QMessageBox-based unless a test installed its own.
Dialogs& dialogs();
// Installs `replacement` (not owned); nullptr restores the message boxes.
void setDialogs(Dialogs* replacement);

// The application title, the caption of boxes that name none.
QString applicationTitle();

// Shorthands for the two forms the windows use.
void showMessage(QWidget* parent, const QString& text);  // caption: the application title
void showMessage(QWidget* parent, const QString& text, const QString& caption);
bool askYesNo(QWidget* parent, const QString& text, const QString& caption);

}  // namespace qz
