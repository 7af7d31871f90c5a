/*
 * Drives the report dialog. OpenReport fills an editable memo with the prepared line and names the
 * user. Button1 sends the memo's text to the service on this thread, and Button2 only closes. The
 * reply is shown only when the call returned; a ServiceError is swallowed.
 */
#include "ReportForm.h"

#include "ui_ReportForm.h"

#include "BlockingCall.h"
#include "ClientState.h"
#include "Dialogs.h"
#include "ReportText.h"
#include "ServiceProxy.h"
#include "Session.h"
#include "WindowEffects.h"

#include <QPushButton>

namespace qz {

// No parent: a top-level window with its own task-bar button.
TForm9::TForm9(QWidget* parent) : QDialog(parent), ui_(std::make_unique<::Ui::TForm9>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("Form9"));
    setFixedSize(544, 280);
    centreOnScreen(this);
    connect(ui_->Button1, &QPushButton::clicked, this, &TForm9::Button1Click);
    connect(ui_->Button2, &QPushButton::clicked, this, &TForm9::Button2Click);
}

TForm9::~TForm9() = default;

void TForm9::OpenReport(const QString& label, const QString& name, const QString& hash, const QString& userName)
{
    // The trailing line break becomes CR LF when sent, so the sent text ends with a line break.
    ui_->Memo1->setPlainText(reportText(label, name, hash) + QLatin1Char('\n'));
    ui_->Label1->setText(QStringLiteral("举报内容(") + userName + QStringLiteral("):"));
    show();
    raise();
    activateWindow();
}

QString TForm9::ReportTextToSend() const
{
    QString text = ui_->Memo1->toPlainText();
    // For example "a\nb\n" becomes "a\r\nb\r\n".
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void TForm9::Button1Click()
{
    QString reply;
    bool answered = false;
    try {
        const QString userName = clientState().userName();
        const QString text = ReportTextToSend();
        // A ServiceError thrown anywhere in this block leaves answered false, so no message is
        // shown.
        reply = runBlockingCall(this, [&] { return ServiceProxy().jubao(userName, text); });
        answered = true;
    } catch (const ServiceError&) {
        // The report is lost; the dialog closes all the same.
    }
    if (answered)
        showMessage(this, reply);
    // Reached both after a reply and after a caught ServiceError.
    close();
}

void TForm9::Button2Click()
{
    close();
}

}  // namespace qz
