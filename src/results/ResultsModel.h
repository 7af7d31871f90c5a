#pragma once
// The rows of the search-results list as a table model: seven shown columns and the record's
// idx as a hidden eighth. Rows come in whole from a search reply and are only reordered here.
#include "ResultRow.h"

#include <QAbstractTableModel>
#include <QColor>

#include <vector>

namespace qz {

class ResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, Size, Hash, Source, Actors, Title, Order, Idx, ColumnCount };

    explicit ResultsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Replaces every row in one go.
    void setRows(std::vector<ResultRow> rows);
    void clear();

    const ResultRow& rowAt(int row) const { return rows_[row]; }
    // The text that column `column` shows for `row`.
    QString text(int row, int column) const;

    // Reorders the rows by `column`: Size and Order as numbers, every other column as text
    // without regard to ASCII letter case. Rows that compare equal keep their order; selections
    // and other persistent indexes follow their rows.
    void sortByColumn(int column, bool ascending);

    // The width a column is given; 0 for the two that share what the window leaves.
    static int designWidth(int column);
    static QString caption(int column);
    // The colour of a source cell, by the label it contains; black for none of them.
    static QColor sourceColour(QStringView cell);
    static QColor textColour(int column, QStringView cell);
    static const QColor kOddRowColour;

private:
    // The stored text of every column but Order (which is a number).
    static const QString& textField(const ResultRow& row, int column);
    int compareRows(int column, const std::vector<std::optional<int>>& numbers, int a, int b) const;

    std::vector<ResultRow> rows_;
};

}  // namespace qz
