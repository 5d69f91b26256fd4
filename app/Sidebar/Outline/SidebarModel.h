#pragma once

#include "Sidebar/Items/SidebarItem.h"

#include <QAbstractItemModel>

namespace krel {

// An outline of sidebar rows for a tree view: the top-level rows are held by the owner, each
// folder holds its children. Drags and drops are answered by the owner through signals; an owner
// that shows more of a row than its title, image and tooltip overrides data().
class SidebarModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role { ItemRole = Qt::UserRole + 1 };

    explicit SidebarModel(QObject* parent = nullptr) : QAbstractItemModel(parent) {}

    // The top level, in display order; change it only between beginReset() and endReset().
    std::vector<SidebarItem*> topLevel;
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

    static SidebarItem* itemAt(const QModelIndex& index);
    QModelIndex indexOf(const SidebarItem* item) const;
    // The row changed in place (title, dirty mark).
    void rowChanged(const SidebarItem* item);

    QStringList dragTypes;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override { return dragTypes; }
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

signals:
    // Asked of the owner through the out-parameter; unanswered, a row carries nothing and a drop
    // is refused.
    void dragDataRequested(const SidebarItem& item, QMimeData** data) const;
    void dropCheckRequested(const QMimeData* data, SidebarItem* target, int childIndex, bool* allowed) const;
    void dropRequested(const QMimeData* data, SidebarItem* target, int childIndex, bool* taken);

private:
    int rowOf(const SidebarItem* item) const;
};

} // namespace krel
