#pragma once

#include "Git/History/FileTreeItem.h"

#include <QAbstractItemModel>
#include <QIcon>

#include <memory>
#include <optional>
#include <vector>

namespace krel {

// One entry of a revision's tree. A folder's children are absent until they are read, then kept.
struct RevisionFileTreeItem {
    QString name;
    std::optional<std::vector<std::unique_ptr<RevisionFileTreeItem>>> children;
    bool isDirectory = false;
    bool isSubmodule = false;
    QIcon image;
    krel::FileTreeItem fileTreeItem;
    RevisionFileTreeItem* parent = nullptr;
    bool loading = false;

    // The child named exactly `name`, if the children are there.
    RevisionFileTreeItem* child(const QString& name) const;
};

// The rows of the File Tree tab: one level at a time, each folder read when it is first opened.
// The reads themselves belong to the owner: fetchRequested() asks for a folder's entries,
// and setChildren() hands them in.
class RevisionFileTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    using Items = std::vector<std::unique_ptr<RevisionFileTreeItem>>;

    explicit RevisionFileTreeModel(QObject* parent = nullptr);

    const Items& rootItems() const { return root_; }
    void setRootItems(const std::vector<krel::FileTreeItem>& entries);
    void setChildren(RevisionFileTreeItem* folder, const std::vector<krel::FileTreeItem>& entries);

    RevisionFileTreeItem* item(const QModelIndex& index) const;
    QModelIndex indexOf(const RevisionFileTreeItem* item) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

signals:
    void fetchRequested(RevisionFileTreeItem* folder);
    // The drag's data for the dragged entries, answered by the owner in `*data`; none refuses
    // the drag.
    void dragDataRequested(const std::vector<const RevisionFileTreeItem*>& items, QMimeData** data) const;

private:
    Items makeItems(const std::vector<krel::FileTreeItem>& entries, RevisionFileTreeItem* parent) const;
    const Items* childrenOf(const QModelIndex& parent) const;

    Items root_;
};

} // namespace krel
