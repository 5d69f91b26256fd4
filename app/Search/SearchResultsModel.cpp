/*
 * Holds search results as a two-level tree, commits with their changed files below them. A
 * commit's index has a null internal pointer and is found by its row; a file's index points to the
 * `Result` of its commit. Each `Result` is allocated on its own, so these pointers survive when
 * the vector grows or closes a gap. parent() needs the way back, so `Result::row` must always
 * equal the commit's place in `revisions_`.
 */
#include "Search/SearchResultsModel.h"

#include <algorithm>

namespace krel {

struct SearchResultsModel::Result {
    RevisionWithFiles revision;
    QString searchString;
    // A copy of the revision's files, so that single rows can be removed while the revision stays
    // whole.
    std::vector<ChangedFile> files;
    int row = 0;
};

SearchResultsModel::SearchResultsModel(QObject* parent) : QAbstractItemModel(parent) {}

SearchResultsModel::~SearchResultsModel() = default;

void SearchResultsModel::append(std::vector<RevisionWithFiles> revisions, const QString& searchString)
{
    // An empty batch would announce a range that ends before it begins.
    if (revisions.empty())
        return;
    const int first = int(revisions_.size());
    // The range includes its last row: three commits added to five are rows 5 to 7.
    beginInsertRows({}, first, first + int(revisions.size()) - 1);
    for (RevisionWithFiles& revision : revisions) {
        // Read before the revision is moved into its result.
        std::vector<ChangedFile> files = revision.changedFiles();
        revisions_.push_back(std::unique_ptr<Result>(
            new Result{std::move(revision), searchString, std::move(files), int(revisions_.size())}));
    }
    endInsertRows();
}

void SearchResultsModel::clear()
{
    // File indexes point into the results destroyed here; the reset tells views to drop them.
    beginResetModel();
    revisions_.clear();
    endResetModel();
}

void SearchResultsModel::remove(const QModelIndexList& indexes)
{
    // Files before commits, and from the bottom up, so that no removal moves a row still to go.
    QModelIndexList sorted = indexes;
    std::sort(sorted.begin(), sorted.end(), [this](const QModelIndex& a, const QModelIndex& b) {
        // The key is the commit's row, then the file's row or -1 for the commit itself. Sorted
        // downwards, commit 2 with files 0 and 1, and commit 0, go in the order (2,1), (2,0),
        // (2,-1), (0,-1).
        const auto key = [this](const QModelIndex& index) {
            return std::pair(isFile(index) ? resultOf(index).row : index.row(), isFile(index) ? index.row() : -1);
        };
        return key(a) > key(b);
    });
    // Indexes go stale with the first removal, so the rows are resolved to result pointers
    // beforehand. A pointer lasts until its commit is removed, which comes after that commit's
    // files; each row may therefore be passed only once.
    std::vector<std::pair<Result*, int>> rows;
    for (const QModelIndex& index : sorted) {
        if (index.isValid() && index.column() == 0)
            rows.emplace_back(&resultOf(index), isFile(index) ? index.row() : -1);
    }
    for (const auto& [result, fileRow] : rows) {
        if (fileRow >= 0) {
            beginRemoveRows(createIndex(result->row, 0), fileRow, fileRow);
            result->files.erase(result->files.begin() + fileRow);
            endRemoveRows();
        } else {
            const int row = result->row;
            beginRemoveRows({}, row, row);
            revisions_.erase(revisions_.begin() + row);
            // Done before the removal is announced as finished, since views may then call
            // parent(), which reads these numbers.
            renumber(size_t(row));
            endRemoveRows();
        }
    }
}

const RevisionWithFiles& SearchResultsModel::revision(const QModelIndex& index) const
{
    return resultOf(index).revision;
}

std::optional<ChangedFile> SearchResultsModel::file(const QModelIndex& index) const
{
    if (!isFile(index))
        return std::nullopt;
    return resultOf(index).files[size_t(index.row())];
}

bool SearchResultsModel::hasFiles(const QModelIndex& index) const
{
    return !isFile(index) && !resultOf(index).files.empty();
}

const QString& SearchResultsModel::searchString(const QModelIndex& index) const
{
    return resultOf(index).searchString;
}

SearchResultsModel::Result& SearchResultsModel::resultOf(const QModelIndex& index) const
{
    if (auto* parent = static_cast<Result*>(index.internalPointer()))
        return *parent;
    // A commit's index must be valid and in range, as the row is used unchecked.
    return *revisions_[size_t(index.row())];
}

void SearchResultsModel::renumber(size_t from)
{
    for (size_t i = from; i < revisions_.size(); ++i)
        revisions_[i]->row = int(i);
}

QModelIndex SearchResultsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < int(revisions_.size()) ? createIndex(row, 0, nullptr) : QModelIndex();
    // Files have no children, which ends the tree at two levels.
    if (isFile(parent))
        return {};
    Result& result = resultOf(parent);
    return row < int(result.files.size()) ? createIndex(row, 0, &result) : QModelIndex();
}

QModelIndex SearchResultsModel::parent(const QModelIndex& child) const
{
    // An invalid index has a null internal pointer too, so it also gets no parent.
    if (!isFile(child))
        return {};
    return createIndex(resultOf(child).row, 0, nullptr);
}

int SearchResultsModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(revisions_.size());
    return isFile(parent) ? 0 : int(resultOf(parent).files.size());
}

int SearchResultsModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Result& result = resultOf(index);
    // Other roles get nothing, so icons, avatar and date are left to the delegate.
    if (role != Qt::DisplayRole)
        return {};
    return isFile(index) ? result.files[size_t(index.row())].path() : result.revision.revision()->header().message;
}

Qt::ItemFlags SearchResultsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Worked out on each call, so a commit whose last file was removed reports no children from
    // then on.
    if (!hasFiles(index))
        flags |= Qt::ItemNeverHasChildren;
    return flags;
}

} // namespace krel
