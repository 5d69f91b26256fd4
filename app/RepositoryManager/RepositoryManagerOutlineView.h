#pragma once

#include "Widgets/Views/InputEventHandlerTreeView.h"

namespace krel {

// The repository manager's outline: clicking a row that cannot be selected (a section title)
// leaves the selection as it is instead of clearing it; an empty section keeps its arrow.
class RepositoryManagerOutlineView : public InputEventHandlerTreeView {
    Q_OBJECT
public:
    explicit RepositoryManagerOutlineView(QWidget* parent = nullptr);

    bool isEditing() const { return state() == EditingState; }

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
};

} // namespace krel
