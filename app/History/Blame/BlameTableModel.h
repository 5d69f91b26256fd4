#pragma once

#include "History/Blame/BlameRows.h"

#include <QAbstractListModel>

#include <vector>

namespace krel {

// The rows of the blame table; the row delegate paints them from the item itself.
class BlameTableModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setItems(std::vector<BlameItem> items);
    const std::vector<BlameItem>& items() const { return items_; }
    const BlameItem* item(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<BlameItem> items_;
};

} // namespace krel
