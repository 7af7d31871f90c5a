/*
 * Keeps the disc bag's lines in memory and mirrors them to a text file: each change builds the new
 * list, saves it, and puts the old list back when the save fails. A file that existed but could
 * not be read blocks every save, and only load sets that guard.
 */
#include "DiscBag.h"

#include "TextFile.h"

#include <algorithm>
#include <utility>

namespace qz {

DiscBag::DiscBag(QString filePath) : path_(std::move(filePath)) {}

bool DiscBag::contains(QStringView line) const
{
    return std::any_of(lines_.cbegin(), lines_.cend(), [&](const QString& saved) {
        // The whole line is compared ignoring case, so two lines that differ only in letter case
        // count as one disc.
        return QStringView(saved).compare(line, Qt::CaseInsensitive) == 0;
    });
}

DiscBag::AddReport DiscBag::add(const QList<BagEntry>& selectedRows, const StepShown& stepShown)
{
    AddReport report;
    if (selectedRows.isEmpty()) {
        report.message = kNothingSelected.toString();
        return report;
    }
    // Cleared is reported even when the bag turns out to be full just below.
    report.statusCleared = true;
    const QStringList before = lines_;
    if (count() >= kCapacity) {
        report.message = kFull.toString();
        return report;
    }
    for (const BagEntry& row : selectedRows) {
        const QString line = row.toLine();
        QString outcome;
        // Checked again for each row: with 299 lines and three new rows, the first is added and
        // the next two report kFull.
        if (count() >= kCapacity) {
            outcome = kFull.toString();
        } else if (contains(line)) {
            outcome = row.name + kDuplicateSuffix.toString();
        } else {
            lines_.append(line);
            ++report.added;
            outcome = row.name + kAddedSuffix.toString();
        }
        report.steps.append(outcome);
        report.status = outcome;
        if (stepShown)
            stepShown(outcome);
    }
    if (!save()) {
        // The bag shows what the file holds, so the user can try again.
        lines_ = before;
        report.added = 0;
        report.saved = false;
        report.status = kNotSaved.toString();
    } else if (report.status != kFull) {
        report.status = kAllAdded.toString();
    }
    report.message = report.status;
    return report;
}

DiscBag::Change DiscBag::removeRows(QList<int> rows)
{
    // Descending order removes the higher rows first, so no removal shifts an index still to come;
    // sorting puts duplicates side by side, so unique drops them and no row is removed twice.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList left = lines_;
    bool removed = false;
    for (const int row : std::as_const(rows)) {
        if (row >= 0 && row < left.size()) {
            left.removeAt(row);
            removed = true;
        }
    }
    if (!removed)
        return Change::None;
    return replaceLines(std::move(left));
}

DiscBag::Change DiscBag::clear()
{
    return replaceLines({});
}

DiscBag::Change DiscBag::replaceLines(QStringList lines)
{
    QStringList before = std::exchange(lines_, std::move(lines));
    if (save())
        return Change::Saved;
    lines_ = std::move(before);
    return Change::NotSaved;
}

bool DiscBag::load()
{
    TextFile file(path_);
    if (!file.exists())
        return false;
    fileUnreadable_ = !file.load();
    if (fileUnreadable_)
        return false;
    lines_ = file.lines();
    encoding_ = file.encoding();
    return true;
}

bool DiscBag::save() const
{
    // What could not be read is still the user's: the bag must not replace it.
    if (fileUnreadable_)
        return false;
    TextFile file(path_, encoding_);
    file.setLines(lines_);
    return file.save();
}

}  // namespace qz
