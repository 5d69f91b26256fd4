#pragma once

#include "Git/Status/ChangedFile.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace krel {

// One row of a changed-file list: a folder (tree layout only) or a changed file. Folders own
// their children, kept in sibling order.
class FileListViewItem {
public:
    static std::unique_ptr<FileListViewItem> makeDirectory(QString title, QString path);
    static std::unique_ptr<FileListViewItem> makeFile(QString title, krel::ChangedFile file);

    const QString& title() const { return title_; }
    bool isDirectory() const { return !changedFile_; }
    // Only for file rows.
    const krel::ChangedFile& changedFile() const { return *changedFile_; }
    // The folder's path for a folder, the file's path for a file.
    const QString& path() const { return isDirectory() ? path_ : changedFile_->path(); }

    FileListViewItem* parent() const { return parent_; }
    const std::vector<std::unique_ptr<FileListViewItem>>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    FileListViewItem* child(int index) const { return children_[size_t(index)].get(); }
    // Position among the parent's siblings; 0 for the root.
    int row() const;

    // Where `item` goes among the children: the first child it does not go after.
    int insertionIndex(const FileListViewItem& item) const;
    FileListViewItem* insertChild(int index, std::unique_ptr<FileListViewItem> item);
    std::unique_ptr<FileListViewItem> takeChild(int index);
    void clearChildren() { children_.clear(); }
    // The first child folder titled exactly `title`.
    FileListViewItem* childFolder(QStringView title) const;
    // The index of this folder's row for `file` titled `title`, or -1.
    int fileIndex(const krel::ChangedFile& file, const QString& title) const;

    // Strict sibling order: folders before files, then plain title order, then change type.
    static bool sortsBefore(const FileListViewItem& a, const FileListViewItem& b);
    bool matches(const FileListViewItem& other) const;

    // The distinct changed files of the items, a folder giving every file beneath it.
    static std::vector<krel::ChangedFile> changedFiles(const std::vector<const FileListViewItem*>& items);

private:
    FileListViewItem(QString title, QString path, std::optional<krel::ChangedFile> file);

    QString title_;
    QString path_;
    std::optional<krel::ChangedFile> changedFile_;
    FileListViewItem* parent_ = nullptr;
    std::vector<std::unique_ptr<FileListViewItem>> children_;
};

} // namespace krel
