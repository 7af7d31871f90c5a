#pragma once
// The search settings: which kinds of resources a search asks for. The choice is kept in
// set\search.ini ("chkindex") and counts for the next search at once, before the window closes.
#include "WindowRegistry.h"

#include <QDialog>

#include <atomic>
#include <memory>

class QButtonGroup;

namespace Ui {
class TForm14;
}

namespace qz {

class TForm14 : public QDialog {
    Q_OBJECT
public:
    static constexpr WindowRole kRole = WindowRole::searchSettings;

    explicit TForm14(QWidget* parent = nullptr);
    ~TForm14() override;

    // The selected option of RadioGroup1 (0 to 2), or -1 when none is selected.
    int ItemIndex() const;
    void SetItemIndex(int index);

    // The selected option as the search worker reads it at the moment it calls the service: an
    // atomic that this window updates on the user-interface thread whenever the selection
    // changes. Shared, so that a worker may outlive the window.
    std::shared_ptr<const std::atomic<int>> OptionIndexSource() const { return option_; }

    void FormCreate();
    // Writes the selection to "chkindex"; runs whenever the window closes.
    void FormClose();
    void btn1Click();
    void Button1Click();

    void done(int result) override;

private:
    void selectionChanged();

    std::unique_ptr<::Ui::TForm14> ui_;
    QButtonGroup* group_ = nullptr;
    std::shared_ptr<std::atomic<int>> option_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace qz
