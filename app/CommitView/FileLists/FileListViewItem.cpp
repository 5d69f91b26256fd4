/*
 * Builds, orders and searches the tree of rows behind a changed-file list. A row is a folder
 * exactly when it holds no ChangedFile. A folder owns its children, which point back to it through
 * a raw parent pointer. The searches rely on children lying in sortsBefore order, yet insertChild
 * does not check it, so the index passed there should come from insertionIndex.
 */
#include "CommitView/FileLists/FileListViewItem.h"

#include <QSet>

#include <algorithm>

namespace krel {

FileListViewItem::FileListViewItem(QString title, QString path, std::optional<ChangedFile> file)
    : title_(std::move(title))
    , path_(std::move(path))
    , changedFile_(std::move(file))
{
}

std::unique_ptr<FileListViewItem> FileListViewItem::makeDirectory(QString title, QString path)
{
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<FileListViewItem>(new FileListViewItem(std::move(title), std::move(path), std::nullopt));
}

std::unique_ptr<FileListViewItem> FileListViewItem::makeFile(QString title, ChangedFile file)
{
    // The path member stays empty because path() reads a file row's path from the ChangedFile.
    return std::unique_ptr<FileListViewItem>(new FileListViewItem(std::move(title), QString(), std::move(file)));
}

int FileListViewItem::row() const
{
    if (!parent_)
        return 0;
    const auto& siblings = parent_->children_;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return int(i);
    return -1;
}

bool FileListViewItem::sortsBefore(const FileListViewItem& a, const FileListViewItem& b)
{
    if (a.isDirectory() != b.isDirectory())
        return a.isDirectory();
    const int byTitle = compareCodePoints(a.title_, b.title_);
    // Both rows are of one kind here. Folders of equal title tie, and leaving now keeps the
    // dereferences below to file rows.
    if (byTitle != 0 || a.isDirectory())
        return byTitle < 0;
    return int(a.changedFile_->changeType()) < int(b.changedFile_->changeType());
}

int FileListViewItem::insertionIndex(const FileListViewItem& item) const
{
    // Upper bound: a new row goes after existing rows it ties with.
    const auto it = std::upper_bound(children_.begin(), children_.end(), item,
                                     [](const FileListViewItem& value, const std::unique_ptr<FileListViewItem>& child) {
                                         // With files a, b, b, c, a new b of the same change type
                                         // gets index 3.
                                         return sortsBefore(value, *child);
                                     });
    return int(it - children_.begin());
}

FileListViewItem* FileListViewItem::insertChild(int index, std::unique_ptr<FileListViewItem> item)
{
    item->parent_ = this;
    // The index may equal childCount(), which appends. The returned pointer is only borrowed, as
    // the vector owns the row.
    return children_.insert(children_.begin() + index, std::move(item))->get();
}

std::unique_ptr<FileListViewItem> FileListViewItem::takeChild(int index)
{
    // Ownership moves out before the erase, which would otherwise destroy the row along with its
    // slot.
    std::unique_ptr<FileListViewItem> item = std::move(children_[size_t(index)]);
    children_.erase(children_.begin() + index);
    item->parent_ = nullptr;
    return item;
}

FileListViewItem* FileListViewItem::childFolder(QStringView title) const
{
    // Folders come first, so the walk stops at the first file.
    for (const auto& child : children_) {
        if (!child->isDirectory())
            break;
        if (child->title_ == title)
            return child.get();
    }
    return nullptr;
}

int FileListViewItem::fileIndex(const ChangedFile& file, const QString& title) const
{
    // Rows of one title lie together; find the first by binary search, then scan the run.
    auto it = std::partition_point(children_.begin(), children_.end(), [&](const std::unique_ptr<FileListViewItem>& child) {
        // Folders count as lying before any title, so the predicate holds for a prefix of the
        // children, as partition_point requires.
        return child->isDirectory() || compareCodePoints(child->title_, title) < 0;
    });
    for (; it != children_.end() && (*it)->title_ == title; ++it)
        if (*(*it)->changedFile_ == file)
            return int(it - children_.begin());
    return -1;
}

bool FileListViewItem::matches(const FileListViewItem& other) const
{
    // Settling the kind first guarantees that both files exist when they are compared below.
    if (isDirectory() != other.isDirectory())
        return false;
    return isDirectory() ? path_ == other.path_ : *changedFile_ == *other.changedFile_;
}

namespace {
void collectItemFiles(const FileListViewItem& item, std::vector<ChangedFile>& files, QSet<ChangedFile>& seen)
{
    if (!item.isDirectory()) {
        // A file selected together with its folder is met twice but listed once. The vector keeps
        // the order of first meeting, which the set alone would lose.
        if (!seen.contains(item.changedFile())) {
            seen.insert(item.changedFile());
            files.push_back(item.changedFile());
        }
        return;
    }
    for (const auto& child : item.children())
        collectItemFiles(*child, files, seen);
}
} // namespace

std::vector<ChangedFile> FileListViewItem::changedFiles(const std::vector<const FileListViewItem*>& items)
{
    std::vector<ChangedFile> files;
    QSet<ChangedFile> seen;
    for (const FileListViewItem* item : items)
        if (item)
            collectItemFiles(*item, files, seen);
    return files;
}

} // namespace krel
