#pragma once

#include <QItemSelectionModel>

#include <functional>

namespace krel {

// A selection model that asks its owner before a selection takes effect: a refused selection
// leaves the current one as it is.
class SidebarSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    using QItemSelectionModel::QItemSelectionModel;

    // Given the rows the selection would hold afterwards.
    std::function<bool(const QModelIndexList& proposed)> allows;

    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;
    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
};

} // namespace krel
