/*
 * Swaps a single child widget in and out of a container; the old child is detached, not deleted,
 * so somebody else must still free it.
 */
#include "Diff/Content/ContentContainerView.h"

#include "Widgets/WidgetExtensions.h"

void ContentContainerView::setChildView(QWidget* view)
{
    removeChildView();
    childView_ = view;
    if (view) {
        WidgetExtensions::addFillingSubview(this, view);
        view->show();
    }
}

void ContentContainerView::removeChildView()
{
    // The child may have been deleted, which nulls the QPointer, or moved to another parent, which
    // must keep it.
    if (childView_ && childView_->parentWidget() == this) {
        childView_->hide();
        childView_->setParent(nullptr);
    }
    childView_ = nullptr;
}
