#pragma once
// Small helpers for the results-window tests: rows from reply lines, the row numbers the list
// shows in display order, menu items and buttons by name, clicks on column headers.
#include "ResultsForm.h"
#include "ResultsLoader.h"
#include "ResultsModel.h"

#include <QAction>
#include <QHeaderView>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace qz::test {

inline void loadRows(TForm2* form, const QStringList& reply)
{
    form->model()->setRows(loadResultLines(reply).rows);
    form->FitColumns();
}

// The "排序" column in display order.
inline QList<int> rowNumbers(const TForm2* form)
{
    QList<int> numbers;
    for (int row = 0; row < form->model()->rowCount(); ++row)
        numbers << form->rowAt(row).lineNumber;
    return numbers;
}

inline QAction* action(QWidget* form, const QString& name)
{
    return form->findChild<QAction*>(name);
}

inline QToolButton* toolButton(QWidget* form, const QString& name)
{
    return form->findChild<QToolButton*>(name);
}

inline void clickHeader(TForm2* form, int column)
{
    QHeaderView* header = form->listView()->horizontalHeader();
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

// A radio button answers clicks on its mark and its text, not on the rest of its width.
inline void clickRadio(QRadioButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

inline void selectRow(TForm2* form, int row)
{
    form->listView()->selectRow(row);
}

}  // namespace qz::test
