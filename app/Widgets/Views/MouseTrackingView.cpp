#include "Widgets/Views/MouseTrackingView.h"

namespace krel {

MouseTrackingView::MouseTrackingView(QWidget* parent)
    : QWidget(parent, Qt::Popup)
{
    setMouseTracking(true);
}

void MouseTrackingView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    hovered_ = true;
}

void MouseTrackingView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (!hovered_)
        return;
    hovered_ = false;
    emit mouseExited();
}

} // namespace krel
