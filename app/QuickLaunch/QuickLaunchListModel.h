#pragma once

#include "QuickLaunch/Providers/CommandProvider.h"

#include <QAbstractListModel>

#include <vector>

namespace krel {

// The palette's rows: the current provider's items, and the query as typed for highlighting.
class QuickLaunchListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { secondaryTextRole = Qt::UserRole + 1, headerRole, queryRole };

    using QAbstractListModel::QAbstractListModel;

    // Shares the provider's list: a long one is not copied.
    void reset(CommandProviderItems items, const QString& query);
    const CommandProviderItem* item(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    CommandProviderItems items_ = std::make_shared<const std::vector<CommandProviderItem>>();
    QString query_;
};

} // namespace krel
