#pragma once

#include "Git/RepositoryList/RepositoryTree.h"

#include <QAbstractItemModel>
#include <QSet>


namespace krel {

// The repository manager's outline: the sections "Recent" and "Repositories" with their items.
// Rows whose folder the last check found missing show a warning icon.
class RepositoryManagerSidebarModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit RepositoryManagerSidebarModel(QObject* parent = nullptr);

    void rebuild(const QList<RepositoryEntry>& recent, const QStringList& sourceDirs,
                 const QList<RepositoryEntry>& repositories);
    RepositoryTreeItem* recentSection() const { return root_.children[0].get(); }
    RepositoryTreeItem* repositoriesSection() const { return root_.children[1].get(); }
    RepositoryTreeItem* item(const QModelIndex& index) const;
    QModelIndex indexOf(const RepositoryTreeItem* item) const;
    // Every repository item at or below `item`.
    static QList<RepositoryTreeItem*> repositoriesBelow(RepositoryTreeItem* item);

    void setMissingPaths(const QSet<QString>& missing);
    bool isMissing(const QString& path) const { return missing_.contains(path); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    // Editing a row's name ended, with the row's item and the new text.
    void renamed(krel::RepositoryTreeItem* item, const QString& name);
    // Folders dropped onto "Repositories" or a folder.
    void dropped(const QStringList& paths);

private:
    RepositoryTreeItem root_;
    QSet<QString> missing_;
};

} // namespace krel
