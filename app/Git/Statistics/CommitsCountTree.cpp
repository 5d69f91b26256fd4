/*
 * Turns the path-sorted file list of the history data into a tree of folders and files, each
 * weighted by the number of different commits in a date range that touched it. The constructor
 * recurses over contiguous runs of the file array, and the lookups then walk the finished tree by
 * index path. A folder's weight is counted over its files and not summed from its children,
 * because one commit may touch several of them.
 */
#include "Git/Statistics/CommitsCountTree.h"

#include <QDateTime>

namespace krel {

namespace {

// Builds the level of the files in [first, last) below a folder whose path is `prefixLength`
// characters long. `stamps` marks a commit as counted by the folder of stamp `folder`.
class LevelBuilder {
public:
    LevelBuilder(const RepositoryOverviewData& data, AuthorDateRange range)
        : data_(data), stamps_(data.shas.size(), 0), inRange_(data.shas.size(), 0)
    {
        // The range is tested once per commit here, since the same commit comes up again for each
        // of its files and at each folder level above them.
        for (size_t commit = 0; commit < data.shas.size(); ++commit)
            inRange_[commit] = range.contains(data.authorDates[commit]);
    }

    std::vector<CommitsCountTree::Item> level(size_t first, size_t last, qsizetype prefixLength)
    {
        std::vector<CommitsCountTree::Item> items;
        size_t k = first;
        while (k < last) {
            const QString& path = data_.files[k].path;
            // The search starts behind the folder's own prefix: for "src/a/b.cpp" and a prefix
            // length of 4 the slash is at 5, which gives the title "a" and the prefix length 6 for
            // the level below.
            const qsizetype slash = path.indexOf(u'/', prefixLength);
            if (slash < 0) {
                const int count = distinctInRange(k, k + 1);
                if (count > 0)
                    items.push_back({path.mid(prefixLength), count, std::nullopt});
                ++k;
                continue;
            }
            // Sorted paths keep a folder's files together.
            const QStringView folderPrefix = QStringView(path).left(slash + 1);
            size_t end = k + 1;
            while (end < last && data_.files[end].path.startsWith(folderPrefix))
                ++end;
            const int count = distinctInRange(k, end);
            // A folder without commits in the range is dropped with everything below it, so child
            // indexes number the kept entries and not the files of the data.
            if (count > 0)
                items.push_back({path.mid(prefixLength, slash - prefixLength), count, level(k, end, slash + 1)});
            k = end;
        }
        return items;
    }

    // Each call takes a new stamp, so marks left by earlier calls need no clearing. Files with the
    // commits {0, 2} and {2, 3}, all in range, give 3. Stamps start at 1 because 0 is the initial
    // mark.
    int distinctInRange(size_t first, size_t last)
    {
        const int stamp = ++nextStamp_;
        int count = 0;
        for (size_t i = first; i < last; ++i)
            for (const int commit : data_.files[i].commits)
                if (inRange_[size_t(commit)] && stamps_[size_t(commit)] != stamp) {
                    stamps_[size_t(commit)] = stamp;
                    ++count;
                }
        return count;
    }

private:
    const RepositoryOverviewData& data_;
    std::vector<int> stamps_;
    std::vector<char> inRange_;
    int nextStamp_ = 0;
};

} // namespace

CommitsCountTree::CommitsCountTree(const RepositoryOverviewData& data, AuthorDateRange range, const QString& rootTitle)
{
    LevelBuilder builder(data, range);
    root_.title = rootTitle;
    root_.children = builder.level(0, data.files.size(), 0);
    root_.sizeValue = 0;
    // With one flag per commit the root is counted without visiting the files; otherwise the files
    // are scanned, and a commit still counts once.
    if (data.touchesFiles.size() == data.shas.size()) {
        for (size_t commit = 0; commit < data.shas.size(); ++commit)
            root_.sizeValue += data.touchesFiles[commit] && range.contains(data.authorDates[commit]);
    } else {
        root_.sizeValue = builder.distinctInRange(0, data.files.size());
    }
}

const CommitsCountTree::Item* CommitsCountTree::item(const QList<int>& indexPath) const
{
    if (indexPath.isEmpty() || indexPath.front() != 0)
        return nullptr;
    const Item* current = &root_;
    for (qsizetype i = 1; i < indexPath.size(); ++i) {
        if (!current->children || indexPath[i] < 0 || size_t(indexPath[i]) >= current->children->size())
            return nullptr;
        current = &(*current->children)[size_t(indexPath[i])];
    }
    return current;
}

std::optional<int> CommitsCountTree::size(const QList<int>& indexPath) const
{
    const Item* found = item(indexPath);
    return found ? std::optional<int>(found->sizeValue) : std::nullopt;
}

// Unlike item(), an index that leaves the tree does not fail here: the walk stops and the path
// gathered so far is returned. The first index is not checked.
QString CommitsCountTree::path(const QList<int>& indexPath) const
{
    QString result;
    const Item* current = &root_;
    for (qsizetype i = 1; i < indexPath.size(); ++i) {
        if (!current->children || indexPath[i] < 0 || size_t(indexPath[i]) >= current->children->size())
            break;
        current = &(*current->children)[size_t(indexPath[i])];
        result += current->title;
        if (current->children)
            result += u'/';
    }
    return result;
}

QList<int> CommitsCountTree::largestItemPath() const
{
    QList<int> result{0};
    const Item* current = &root_;
    // A file has no child list and an empty root has an empty one; both end the walk, so an empty
    // tree gives just {0}.
    while (current->children && !current->children->empty()) {
        const auto& children = *current->children;
        size_t largest = 0;
        for (size_t i = 1; i < children.size(); ++i)
            if (children[i].sizeValue > children[largest].sizeValue)
                largest = i;
        result.append(int(largest));
        current = &children[largest];
    }
    return result;
}

// The end is the midnight after `last`, because the range excludes its end. Adding a calendar day
// instead of 86400 seconds also holds when the clocks change.
AuthorDateRange CommitsCountTree::dayRange(QDate first, QDate last)
{
    return {QDateTime(first, QTime(0, 0)).toSecsSinceEpoch(), QDateTime(last.addDays(1), QTime(0, 0)).toSecsSinceEpoch()};
}

} // namespace krel
