#pragma once
// The web player window: play pages (and the live-television page) in an embedded HTML view,
// in a window of its own with its own task-bar button.
#include <QWidget>

#include <memory>

class QUrl;

namespace Ui {
class TForm13;
}

namespace qz {

class HtmlView;

class TForm13 : public QWidget {
    Q_OBJECT
public:
    explicit TForm13(QWidget* parent = nullptr);
    ~TForm13() override;

    HtmlView* webView() const;

    // The live-television page: normal state, 1020 × 600 in the screen's centre, its own title,
    // even when the window was maximised before.
    void ShowLiveTelevision(const QUrl& page);

private:
    std::unique_ptr<::Ui::TForm13> ui;
};

}  // namespace qz
