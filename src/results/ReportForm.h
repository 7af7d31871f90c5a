#pragma once
// The report dialog: tells the service that a resource no longer plays. Opened from the results
// window with a prepared text that the user may edit before sending.
#include "WindowRegistry.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TForm9;
}

namespace qz {

class TForm9 : public QDialog {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::report;

    explicit TForm9(QWidget* parent = nullptr);
    ~TForm9() override;

    // Fills the memo with the report line of a result (followed by a line break) and the label
    // with the user's name, then shows the dialog, not modal.
    void OpenReport(const QString& label, const QString& name, const QString& hash, const QString& userName);

    // The memo's text as it is sent: lines separated by CR LF.
    QString ReportTextToSend() const;

    // Sends the report on this thread, shows the reply unchanged and closes; a failed call
    // closes without a word.
    void Button1Click();
    void Button2Click();

private:
    std::unique_ptr<::Ui::TForm9> ui_;
};

}  // namespace qz
