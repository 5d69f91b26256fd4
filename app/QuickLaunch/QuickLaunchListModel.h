#pragma once

#include "QuickLaunch/Providers/CommandProviderItem.h"

#include <QAbstractListModel>

#include <vector>

namespace krel {

// The palette's rows: the current provider's items, and the query as typed for highlighting.
class QuickLaunchListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { secondaryTextRole = Qt::UserRole + 1, headerRole, queryRole };

    using QAbstractListModel::QAbstractListModel;

    void reset(const std::vector<CommandProviderItem>& items, const QString& query);
    const CommandProviderItem* item(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<CommandProviderItem> items_;
    QString query_;
};

} // namespace krel
