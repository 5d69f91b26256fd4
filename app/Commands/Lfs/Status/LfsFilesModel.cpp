/*
 * Holds the rows behind a table of LFS files and their lock holders. A static function merges and
 * sorts paths and locks, its result goes in through setFiles, and the filter then only picks
 * indexes into that list. A row number is a position in shown_, not in files_, so a change to the
 * files or the filter has to rebuild shown_ within the same model reset.
 */
#include "Commands/Lfs/Status/LfsFilesModel.h"

#include "Appearance/FileTypeIconService.h"
#include "Appearance/Theme.h"
#include "Git/Text/NumericCompare.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace krel {

// Paths a.bin and b.bin with locks on b.bin and c.bin give a.bin without an owner, then b.bin and
// c.bin with theirs. A path listed twice stays twice.
std::vector<LfsFile> LfsFilesModel::merged(const QStringList& paths, const QMap<QString, QString>& locks)
{
    std::vector<LfsFile> files;
    files.reserve(size_t(paths.size() + locks.size()));
    QSet<QString> listed;
    listed.reserve(paths.size());
    for (const QString& path : paths) {
        listed.insert(path);
        const auto lock = locks.constFind(path);
        files.push_back({path, lock == locks.constEnd() ? std::nullopt : std::optional<QString>(*lock)});
    }
    for (auto lock = locks.constBegin(); lock != locks.constEnd(); ++lock) {
        if (!listed.contains(lock.key()))
            files.push_back({lock.key(), lock.value()});
    }
    std::ranges::stable_sort(files, [](const LfsFile& a, const LfsFile& b) {
        return compareNumerically(a.path, b.path, Qt::CaseInsensitive) < 0;
    });
    return files;
}

void LfsFilesModel::setFiles(std::vector<LfsFile> files)
{
    // Until applyFilter has run, shown_ holds indexes into the previous list, so the view must not
    // read rows before the reset ends. A reset also clears a view's selection; rowsOf finds the
    // rows again from paths saved beforehand.
    beginResetModel();
    files_ = std::move(files);
    applyFilter();
    endResetModel();
}

void LfsFilesModel::setFilter(const QString& text)
{
    beginResetModel();
    filter_ = text.trimmed();
    applyFilter();
    endResetModel();
}

// Indexes are added in ascending order, which keeps the sort order of files_ without sorting
// again.
void LfsFilesModel::applyFilter()
{
    shown_.clear();
    shown_.reserve(files_.size());
    for (size_t i = 0; i < files_.size(); ++i) {
        const LfsFile& file = files_[i];
        if (filter_.isEmpty() || file.path.contains(filter_, Qt::CaseInsensitive) ||
            (file.owner && file.owner->contains(filter_, Qt::CaseInsensitive)))
            shown_.push_back(int(i));
    }
}

QList<int> LfsFilesModel::rowsOf(const QStringList& paths) const
{
    QList<int> rows;
    if (paths.isEmpty())
        return rows;
    QHash<QString, int> rowOfPath;
    // Runs from the last row up, so that for a path shown twice the first row is inserted last and
    // wins.
    for (int row = int(shown_.size()) - 1; row >= 0; --row)
        rowOfPath.insert(file(row).path, row);
    for (const QString& path : paths) {
        if (const auto found = rowOfPath.constFind(path); found != rowOfPath.constEnd())
            rows.append(*found);
    }
    return rows;
}

int LfsFilesModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(shown_.size());
}

int LfsFilesModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant LfsFilesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(shown_.size()))
        return {};
    const LfsFile& row = file(index.row());
    if (index.column() == pathColumn) {
        if (role == Qt::DisplayRole)
            return row.path;
        if (role == Qt::DecorationRole)
            return FileTypeIconService::shared().icon(QFileInfo(row.path).suffix());
    } else if (index.column() == ownerColumn) {
        if (role == Qt::DisplayRole)
            return row.owner.value_or(QString());
        if (role == Qt::DecorationRole && row.owner)
            return Theme::image(QStringLiteral("LockIcon"));
    }
    return {};
}

QVariant LfsFilesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == pathColumn ? tr("File") : tr("Locked by");
}

} // namespace krel
