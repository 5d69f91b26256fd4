#pragma once

#include "History/HistoryItem.h"

#include <QAbstractItemModel>

namespace krel {

// The history list: top-level revisions, and below a folder revision its changed files.
class HistoryListModel : public QAbstractItemModel {
    Q_OBJECT
public:
    using QAbstractItemModel::QAbstractItemModel;

    // New rows below the others, as a history arrives.
    void appendItems(std::vector<HistoryItemPtr> items);
    const std::vector<HistoryItemPtr>& items() const { return items_; }
    HistoryItem* item(const QModelIndex& index) const;
    QModelIndex indexOf(const HistoryItem* item) const;
    void setRowHeight(int height) { rowHeight_ = height; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<HistoryItemPtr> items_;
    int rowHeight_ = 60;
};

} // namespace krel
