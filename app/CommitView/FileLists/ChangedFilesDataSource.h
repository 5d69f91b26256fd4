#pragma once

#include "CommitView/FileLists/ChangedFileOutlineView.h"
#include "CommitView/FileLists/FileListViewItem.h"
#include "Git/Status/ChangedFile.h"

#include <QAbstractItemModel>
#include <QPointer>

#include <memory>
#include <vector>

namespace krel {

// The rows of one changed-file list: a tree of items built from a sorted list of changed files,
// filtered by path, and kept in step with new lists by inserting and removing single rows where
// few change.
class ChangedFilesDataSource : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role { ChangeTypeRole = Qt::UserRole + 1, StatusIconRole };
    // Fewer changes than this are applied row by row; more rebuild the tree.
    static constexpr int incrementalLimit = 300;

    explicit ChangedFilesDataSource(QObject* parent = nullptr);
    ~ChangedFilesDataSource() override;

    // `files` must be in the order of ChangedFile::comparePaths.
    void update(std::vector<krel::ChangedFile> files, const QString& filter, bool animated);

    FileListViewItem& root() const { return *root_; }
    const std::vector<krel::ChangedFile>& changedFiles() const { return changedFiles_; }
    const std::vector<krel::ChangedFile>& filteredChangedFiles() const { return filteredChangedFiles_; }
    void setOutlineView(ChangedFileOutlineView* view) { outlineView_ = view; }
    ChangedFileOutlineView::LayoutMode layoutMode() const;

    FileListViewItem* item(const QModelIndex& index) const;
    QModelIndex indexOf(const FileListViewItem* item, int column = 0) const;

    // The types of the drags this list takes.
    QStringList dragMimeTypes;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    // Drag and drop of the rows, answered by the list's owner in the out-parameter. Unanswered,
    // a drag carries nothing, a drop of a taken type is allowed and nobody takes it.
    void dragDataRequested(const std::vector<const FileListViewItem*>& items, QMimeData** data) const;
    void dropCheckRequested(const QMimeData* data, FileListViewItem* item, int childIndex,
                            Qt::DropAction* action) const;
    void dropRequested(const QMimeData* data, FileListViewItem* item, int childIndex, bool* taken);

private:
    struct Difference {
        std::vector<krel::ChangedFile> deleted;
        std::vector<krel::ChangedFile> inserted;
    };
    static Difference difference(const std::vector<krel::ChangedFile>& next, const std::vector<krel::ChangedFile>& old);
    void add(const std::vector<krel::ChangedFile>& files, bool animated, bool notify);
    FileListViewItem* folder(QStringView name, FileListViewItem* parent, bool animated, bool notify);
    void insert(const krel::ChangedFile& file, const QString& title, FileListViewItem* folder, bool animated, bool notify);
    void applyChanges(const std::vector<krel::ChangedFile>& deleted);
    void remove(FileListViewItem* parent, int at);
    QString title(const krel::ChangedFile& file) const;
    void expand(FileListViewItem* item);

    std::unique_ptr<FileListViewItem> root_;
    std::vector<krel::ChangedFile> changedFiles_;
    std::vector<krel::ChangedFile> filteredChangedFiles_;
    QPointer<ChangedFileOutlineView> outlineView_;
    int columns_ = 1;
};

} // namespace krel
