#include "Widgets/Views/MouseTrackingView.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace krel {

namespace {

// Where the view starts along one axis: before or after the anchor, on the preferred side unless
// only the other has room, as a popover moves to the other side when its own has none.
int besideAnchor(int anchorFirst, int anchorLast, int extent, int roomFirst, int roomLast, bool preferBefore)
{
    const int before = anchorFirst - extent;
    const int after = anchorLast + 1;
    const bool beforeFits = before >= roomFirst;
    const bool afterFits = after + extent <= roomLast + 1;
    return (preferBefore ? beforeFits || !afterFits : beforeFits && !afterFits) ? before : after;
}

} // namespace

MouseTrackingView::MouseTrackingView(QWidget* parent)
    // Not a Qt::Popup: a popup grabs the pointer, so the view that opened it would see the
    // pointer leave at once and close it again before the user could look at it.
    : QWidget(parent, Qt::ToolTip | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
}

void MouseTrackingView::showBeside(const QRect& anchor, Qt::Edge preferredEdge)
{
    adjustSize();
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    const QRect room = (screen ? screen : this->screen())->availableGeometry();
    const QSize size = frameGeometry().size();
    QPoint position = anchor.topLeft();
    if (preferredEdge == Qt::LeftEdge || preferredEdge == Qt::RightEdge)
        position.setX(besideAnchor(anchor.left(), anchor.right(), size.width(), room.left(), room.right(),
                                   preferredEdge == Qt::LeftEdge));
    else
        position.setY(besideAnchor(anchor.top(), anchor.bottom(), size.height(), room.top(), room.bottom(),
                                   preferredEdge == Qt::TopEdge));
    position.setX(std::clamp(position.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
    position.setY(std::clamp(position.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
    move(position);
    show();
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
