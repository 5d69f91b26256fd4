#include "RepositoryManager/RepositoryManagerOutlineView.h"

#include <QPainter>
#include <QStyleOption>

namespace krel {

RepositoryManagerOutlineView::RepositoryManagerOutlineView(QWidget* parent) : InputEventHandlerTreeView(parent) {}

void RepositoryManagerOutlineView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    InputEventHandlerTreeView::drawBranches(painter, rect, index);
    // Qt draws no arrow on an open row without children: an empty "Recent" then read as the first
    // line of the title below it ("Recent Repositories"), heading the scanned repositories.
    if (index.parent().isValid() || !model()->hasChildren(index) || model()->rowCount(index) > 0)
        return;
    QStyleOption option;
    option.initFrom(this);
    option.rect = QRect(rect.right() + 1 - indentation(), rect.top(), indentation(), rect.height());
    option.state |= QStyle::State_Item | QStyle::State_Children;
    if (isExpanded(index))
        option.state |= QStyle::State_Open;
    style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, painter, this);
}

QItemSelectionModel::SelectionFlags RepositoryManagerOutlineView::selectionCommand(const QModelIndex& index,
                                                                                  const QEvent* event) const
{
    if (index.isValid() && !(index.flags() & Qt::ItemIsSelectable))
        return QItemSelectionModel::NoUpdate;
    return InputEventHandlerTreeView::selectionCommand(index, event);
}

} // namespace krel
