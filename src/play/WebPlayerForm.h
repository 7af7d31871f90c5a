#pragma once
// The web player window: play pages (and the live-television page) in an embedded HTML view,
// in a window of its own with its own task-bar button, optionally kept above all others.
#include "WindowRegistry.h"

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
    static constexpr WindowRole kRole = WindowRole::webPlayer;

    explicit TForm13(QWidget* parent = nullptr);
    ~TForm13() override;

    HtmlView* webView() const;

    // A play page: shown maximised, navigated to `address`, captioned `caption`.
    void PlayPage(const QString& address, const QString& caption);

    // The live-television page: normal state, 1020 × 600 in the screen's centre, its own title,
    // even when the window was maximised before.
    void ShowLiveTelevision(const QUrl& page);

    void FormShow();        // the always-on-top choice from set\chkset.ini
    void FormClose();       // stops the page ("about:blank"); the window is only hidden
    void CheckBox1Click();  // always on top, written to set\chkset.ini at once

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void applyAlwaysOnTop();

    std::unique_ptr<::Ui::TForm13> ui_;
};

}  // namespace qz
