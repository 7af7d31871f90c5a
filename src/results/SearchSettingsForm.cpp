/*
 * Dialog offering the three search options as radio buttons whose group ids are the option
 * indexes. Construction loads the stored option, each change passes the checked id to option_'s
 * store, and every way the dialog ends through done writes that id back to the settings file.
 */
#include "SearchSettingsForm.h"

#include "ui_SearchSettingsForm.h"

#include "SearchOption.h"
#include "Session.h"
#include "WindowEffects.h"
#include "WindowRegistry.h"

#include <QButtonGroup>

namespace qz {

TForm14::TForm14(QWidget* parent) : QDialog(parent), ui_(std::make_unique<::Ui::TForm14>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("Form14"));
    setFixedSize(422, 233);
    centreOnScreen(this);
    group_ = new QButtonGroup(this);
    group_->setObjectName(QStringLiteral("RadioGroup1Buttons"));
    group_->addButton(ui_->RadioButton0, 0);
    group_->addButton(ui_->RadioButton1, 1);
    group_->addButton(ui_->RadioButton2, 2);
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool) { selectionChanged(); });
    connect(ui_->btn1, &QPushButton::clicked, this, &TForm14::btn1Click);
    connect(ui_->Button1, &QPushButton::clicked, this, &TForm14::Button1Click);
    FormCreate();
}

TForm14::~TForm14() = default;

void TForm14::FormCreate()
{
    SetItemIndex(SearchOption::load(SearchOption::settingsPath()));
}

int TForm14::ItemIndex() const
{
    return group_->checkedId();
}

void TForm14::SetItemIndex(int index)
{
    // An out-of-range index such as kNone has no button, so every button is unchecked and
    // checkedId reads -1.
    if (QAbstractButton* button = group_->button(index)) {
        button->setChecked(true);
    } else {
        // An exclusive group never unchecks its last button by itself.
        group_->setExclusive(false);
        for (QAbstractButton* each : group_->buttons())
            each->setChecked(false);
        group_->setExclusive(true);
    }
    // Called directly because checking a button that is already checked emits no idToggled, yet
    // option_ must still get the index.
    selectionChanged();
}

void TForm14::selectionChanged()
{
    option_->store(ItemIndex());
}

void TForm14::FormClose()
{
    SearchOption::save(SearchOption::settingsPath(), ItemIndex());
}

void TForm14::done(int result)
{
    // Saving here covers accept and reject alike, since both end in done.
    FormClose();
    QDialog::done(result);
}

void TForm14::btn1Click()
{
    accept();
}

void TForm14::Button1Click()
{
    // Opened by hand: without the notice about a player that was not found.
    windowRegistry().open(WindowRole::playerPath);
}

}  // namespace qz
