#pragma once
// The promoter page: the service host's page about becoming a promoter, in a web view that
// fills the window; loaded afresh each time the window is shown.
#include "WindowRegistry.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TForm11;
}

namespace qz {

class HtmlView;

class TForm11 : public QWidget {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::promoter;

    explicit TForm11(QWidget* parent = nullptr);
    ~TForm11() override;

    HtmlView* webView() const;

    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<::Ui::TForm11> ui_;
};

}  // namespace qz
