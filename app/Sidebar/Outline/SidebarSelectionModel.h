#pragma once

#include <QItemSelectionModel>

namespace krel {

// A selection model that asks its owner before a selection takes effect: a refused selection
// leaves the current one as it is, and without a receiver every selection is allowed.
class SidebarSelectionModel : public QItemSelectionModel {
    Q_OBJECT
public:
    using QItemSelectionModel::QItemSelectionModel;

    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;
    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;

signals:
    // Given the rows the selection would hold afterwards; a receiver that refuses clears `*allowed`.
    void selectionProposed(const QModelIndexList& proposed, bool* allowed);
};

} // namespace krel
