/*
 * Holds the rows of a repository list along with two display switches that its delegate reads too.
 */
#pragma once

#include "Accounts/Repositories/RemoteRepositoryItems.h"

#include <QAbstractListModel>

namespace krel {

// The rows of an account's repository list; headers cannot be selected.
class RepositoryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setItems(QList<RemoteRepositoryItem> items);
    const QList<RemoteRepositoryItem>& items() const { return items_; }
    // Points into items_, so it is valid only until the next setItems(); null for an index outside
    // the list.
    const RemoteRepositoryItem* item(const QModelIndex& index) const;

    // Changing these fields notifies no view; the reset in setItems() does.
    bool starred = false;
    bool showCloneButton = false;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<RemoteRepositoryItem> items_;
};

} // namespace krel
