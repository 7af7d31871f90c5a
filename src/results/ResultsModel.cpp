/*
 * Serves the result rows to a table view with per-column captions, alignments and colours, and
 * reorders them in place. Display text comes from textField, except Order, which is formatted from
 * the row's line number. sortByColumn builds a permutation with stableOrder over compareRows, then
 * moves the rows and remaps persistent indexes so selections follow their rows. kColumns is
 * indexed by the Column enum, so its entries must stay in enum order.
 */
#include "ResultsModel.h"

#include "ResultsOrder.h"

#include <array>
#include <utility>

namespace qz {
namespace {

struct ColumnLook {
    const char16_t* caption;
    int width;  // 0: fitted to the window
    Qt::Alignment alignment;
};

// One entry per Column value in enum order; data and headerData index this array directly, so a
// new column needs an entry here too.
const std::array<ColumnLook, ResultsModel::ColumnCount> kColumns{{
    {u"文件|视频名称(双击播放)", 0, Qt::AlignLeft | Qt::AlignVCenter},
    {u"大小|时长", 70, Qt::AlignCenter},
    {u"HASH|VID", 70, Qt::AlignCenter},
    {u"来源", 62, Qt::AlignCenter},
    {u"主演", 100, Qt::AlignCenter},
    {u"标题与备注", 0, Qt::AlignCenter},
    {u"排序", 45, Qt::AlignCenter},
    {u"idx", 0, Qt::AlignCenter},
}};

// Tested in this order; the first label the cell contains gives the colour.
const std::array<std::pair<const char16_t*, QRgb>, 7> kSourceColours{{
    {u"百度影音", 0x0000FF},
    {u"快播高清", 0x008000},
    {u"优酷视频", 0x3366FF},
    {u"土豆视频", 0xFF0000},
    {u"奇艺高清", 0xFF66CC},
    {u"乐视高清", 0x800000},
    {u"56视频", 0x99AA88},
}};

}  // namespace

const QColor ResultsModel::kOddRowColour = QColor(0xDE, 0xF2, 0xFE);

ResultsModel::ResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

int ResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ResultsModel::text(int row, int column) const
{
    // Order is not stored as text, so its number is formatted from the row's line number.
    if (column == Order)
        return QString::number(rows_[row].lineNumber);
    return column >= 0 && column < ColumnCount ? textField(rows_[row], column) : QString();
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const
{
    // Rows past the end and columns past ColumnCount give an empty value, so kColumns below is
    // only indexed in range.
    if (!index.isValid() || index.row() >= int(rows_.size()) || index.column() >= ColumnCount)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::ForegroundRole:
        // Only the Source cell passes its label; every other column's colour depends on the column
        // alone.
        return textColour(index.column(),
                          index.column() == Source ? QStringView(rows_[index.row()].label) : QStringView());
    case Qt::BackgroundRole:
        // Even rows keep the list's own (system window) colour.
        return index.row() % 2 == 1 ? QVariant(kOddRowColour) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(kColumns[index.column()].alignment);
    default:
        return {};
    }
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return caption(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(kColumns[section].alignment);
    return {};
}

void ResultsModel::setRows(std::vector<ResultRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void ResultsModel::clear()
{
    setRows({});
}

int ResultsModel::compareRows(int column, const std::vector<std::optional<int>>& numbers, int a, int b) const
{
    switch (column) {
    case Size:
        return compareNumbers(numbers[a], numbers[b]);
    case Order:
        return compareNumbers(rows_[a].lineNumber, rows_[b].lineNumber);
    default:
        // Source compares by its label and Idx by the record's idx, both through textField.
        return compareTextIgnoringAsciiCase(textField(rows_[a], column), textField(rows_[b], column));
    }
}

const QString& ResultsModel::textField(const ResultRow& row, int column)
{
    switch (column) {
    case Name:
        return row.record.filename;
    case Size:
        return row.record.filesize;
    case Hash:
        return row.record.filehash;
    case Source:
        return row.label;
    case Actors:
        return row.record.dyzhuyan;
    case Title:
        return row.record.dytitle;
    default:
        return row.record.idx;
    }
}

void ResultsModel::sortByColumn(int column, bool ascending)
{
    if (column < 0 || column >= ColumnCount)
        return;
    const int count = int(rows_.size());
    std::vector<std::optional<int>> numbers;
    // Sizes are parsed once up front, so the comparison, which runs many times per sort, never
    // reparses text; for other columns numbers stays empty and is never read.
    if (column == Size) {
        numbers.reserve(count);
        for (const ResultRow& row : rows_)
            numbers.push_back(numberOfText(row.record.filesize));
    }
    const std::vector<int> order = stableOrder(count, [&](int a, int b) {
        // Descending swaps the arguments rather than negating the result, so rows that compare
        // equal still give 0 and stableOrder keeps them in their present order in both directions.
        return ascending ? compareRows(column, numbers, a, b) : compareRows(column, numbers, b, a);
    });

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRowOf(count);
    std::vector<ResultRow> sorted;
    sorted.reserve(count);
    for (int position = 0; position < count; ++position) {
        // newRowOf maps each old row to its new position: order {2, 0, 1} gives newRowOf {1, 2,
        // 0}.
        newRowOf[order[position]] = position;
        sorted.push_back(std::move(rows_[order[position]]));
    }
    rows_ = std::move(sorted);
    // The persistent indexes still carry old row numbers here, so each is moved to the same column
    // at its row's new position before layoutChanged.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before)
        after << this->index(newRowOf[index.row()], index.column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ResultsModel::designWidth(int column)
{
    return column >= 0 && column < ColumnCount ? kColumns[column].width : 0;
}

QString ResultsModel::caption(int column)
{
    return column >= 0 && column < ColumnCount ? QString::fromUtf16(kColumns[column].caption) : QString();
}

QColor ResultsModel::sourceColour(QStringView cell)
{
    // The first label found in kSourceColours order wins, so a cell holding two labels takes the
    // earlier one's colour.
    for (const auto& [label, colour] : kSourceColours)
        if (cell.contains(QStringView(label)))
            return QColor(colour);
    return QColor(Qt::black);
}

QColor ResultsModel::textColour(int column, QStringView cell)
{
    switch (column) {
    case Source:
        return sourceColour(cell);
    case Title:
        return QColor(0xFF, 0x00, 0x00);
    case Order:
        return QColor(0x00, 0x00, 0xFF);
    default:
        return QColor(Qt::black);
    }
}

}  // namespace qz
