#pragma once
// The disc bag window: the saved resources, one line each; plays them and throws them away.
// The list is the run's bag itself (PersonalCollections), redrawn whenever the bag changes.
#include "WindowRegistry.h"

#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QMenu;

namespace qz {

namespace Ui {
class TForm12;
}

class TForm12 : public QWidget {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::discBag;

    static constexpr QStringView kCountPrefix = u"盘包存放光盘数量：";

    explicit TForm12(QWidget* parent = nullptr);
    ~TForm12() override;

    void FormShow();          // the count into the status bar
    void ListBox1DblClick();  // plays the current entry
    void N3Click();           // "调用播放器观看"
    void N1Click();           // "扔掉选中光盘"
    void N2Click();           // "扔掉全部光盘"

    QMenu* PopupMenu1() const { return popupMenu_; }
    // The status bar's one panel.
    QString statusText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void makePopupMenu();
    void showBag();
    void showCount();
    void playCurrentEntry();

    std::unique_ptr<Ui::TForm12> ui_;
    QMenu* popupMenu_ = nullptr;
    QLabel* statusPanel_ = nullptr;
};

}  // namespace qz
