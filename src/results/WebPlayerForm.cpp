#include "WebPlayerForm.h"

#include "ui_WebPlayerForm.h"

#include "HtmlView.h"
#include "WindowEffects.h"

namespace qz {

TForm13::TForm13(QWidget* parent) : QWidget(parent, Qt::Window), ui(std::make_unique<::Ui::TForm13>()) {
    ui->setupUi(this);
    centreOnScreen(this);
    // Shown maximised; the design size is what a restore goes back to.
    setWindowState(Qt::WindowMaximized);
}

TForm13::~TForm13() = default;

HtmlView* TForm13::webView() const { return ui->WebBrowser1; }

void TForm13::ShowLiveTelevision(const QUrl& page) {
    setWindowState(Qt::WindowNoState);
    show();
    resize(1020, 600);
    centreOnScreen(this);
    setWindowTitle(QStringLiteral("翠鸮快映电视直播-付费频道免费看！"));
    ui->WebBrowser1->navigate(page);
}

}  // namespace qz
