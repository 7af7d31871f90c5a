/*
 * Builds the promoter window from its designer form and points its web view at the service's
 * tuiguang page each time the program shows it.
 */
#include "PromoterForm.h"

#include "ui_PromoterForm.h"

#include "HtmlView.h"
#include "ServicePages.h"
#include "WindowEffects.h"

#include <QShowEvent>

namespace qz {

TForm11::TForm11(QWidget* parent) : QWidget(parent, Qt::Window), ui_(std::make_unique<::Ui::TForm11>())
{
    ui_->setupUi(this);
    centreOnScreen(this);
}

TForm11::~TForm11() = default;

HtmlView* TForm11::webView() const
{
    return ui_->WebBrowser1;
}

void TForm11::FormShow()
{
    ui_->WebBrowser1->navigate(servicePageUrl(QStringLiteral("/tuiguang.html")));
}

void TForm11::showEvent(QShowEvent* event)
{
    // The base handling runs first; FormShow then reloads the page, so each explicit show starts
    // from a fresh load.
    QWidget::showEvent(event);
    // Restoring from the task bar is no new showing.
    if (!event->spontaneous())
        FormShow();
}

}  // namespace qz
