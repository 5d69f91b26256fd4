/*
 * Holds the files and their ticks in two parallel vectors, with a running count of the ticks. The
 * constructor drops repeated paths, sorts the files and only then lays the ticks beside them;
 * after that the rows stay fixed, so a row number keeps its meaning for the model's life. Ticks
 * change through setData alone, which keeps the count in step and signals the change.
 */
#include "Commands/Stash/PartialStashModel.h"

#include "Appearance/FileTypeIconService.h"
#include "Git/Text/NumericCompare.h"

#include <QFileInfo>

#include <algorithm>

namespace krel {

PartialStashModel::PartialStashModel(const std::vector<ChangedFile>& changedFiles, const QSet<QString>& ticked,
                                     QObject* parent)
    : QAbstractListModel(parent)
{
    QSet<QString> seen;
    seen.reserve(qsizetype(changedFiles.size()));
    rows_.reserve(changedFiles.size());
    for (const ChangedFile& file : changedFiles) {
        // A path may be given more than once, and a second row for it would carry a tick of its
        // own that could contradict the first.
        if (seen.contains(file.path()))
            continue;
        seen.insert(file.path());
        rows_.push_back(file);
    }
    // Has to precede the filling of ticked_, which is indexed by sorted row. The stable sort
    // leaves paths that compare as equal in the order given.
    std::stable_sort(rows_.begin(), rows_.end(), [](const ChangedFile& a, const ChangedFile& b) {
        return compareNumerically(a.path(), b.path(), Qt::CaseInsensitive) < 0;
    });
    ticked_.reserve(rows_.size());
    for (const ChangedFile& file : rows_) {
        const bool on = ticked.contains(file.path());
        ticked_.push_back(on);
        tickedCount_ += on ? 1 : 0;
    }
}

// A valid parent is itself a row, and in a flat list rows have no children.
int PartialStashModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant PartialStashModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const ChangedFile& file = rows_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return file.path();
    case Qt::CheckStateRole:
        return ticked_[size_t(index.row())] ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole:
        return FileTypeIconService::shared().icon(QFileInfo(file.path()).suffix());
    default:
        return {};
    }
}

bool PartialStashModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    const bool on = value.toInt() == Qt::Checked;
    // Setting the state a row already has succeeds without a signal. The early return also
    // protects the count, which moves by one on each pass below: with 3 ticks, clearing the same
    // row twice would otherwise leave 1 instead of 2.
    if (ticked_[size_t(index.row())] == on)
        return true;
    ticked_[size_t(index.row())] = on;
    tickedCount_ += on ? 1 : -1;
    // Signalled only after vector and count are both updated, because listeners read tickedCount()
    // straight away. dataChanged is for the views, ticksChanged for the sheet.
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit ticksChanged();
    return true;
}

Qt::ItemFlags PartialStashModel::flags(const QModelIndex& index) const
{
    // Rows are never selected: the tick is the only state.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags;
}

int PartialStashModel::firstTickedRow() const
{
    const auto found = std::find(ticked_.begin(), ticked_.end(), true);
    return found == ticked_.end() ? -1 : int(found - ticked_.begin());
}

// Returns copies in row order, so the result stays valid whatever happens to the model later.
std::vector<ChangedFile> PartialStashModel::tickedFiles() const
{
    std::vector<ChangedFile> files;
    files.reserve(size_t(tickedCount_));
    for (size_t row = 0; row < rows_.size(); ++row)
        if (ticked_[row])
            files.push_back(rows_[row]);
    return files;
}

} // namespace krel
