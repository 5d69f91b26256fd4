#include "Widgets/Views/MouseTrackingView.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace krel {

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
    QPoint position;
    switch (preferredEdge) {
    case Qt::LeftEdge:
    case Qt::RightEdge: {
        const int left = anchor.left() - size.width();
        const int right = anchor.right() + 1;
        const bool leftFits = left >= room.left();
        const bool rightFits = right + size.width() <= room.right() + 1;
        // Like a popover, it moves to the other side when its own has no room.
        const bool onLeft = preferredEdge == Qt::LeftEdge ? leftFits || !rightFits : !rightFits && leftFits;
        position = QPoint(onLeft ? left : right, anchor.top());
        break;
    }
    case Qt::TopEdge:
    case Qt::BottomEdge: {
        const int above = anchor.top() - size.height();
        const int below = anchor.bottom() + 1;
        const bool aboveFits = above >= room.top();
        const bool belowFits = below + size.height() <= room.bottom() + 1;
        const bool onTop = preferredEdge == Qt::TopEdge ? aboveFits || !belowFits : !belowFits && aboveFits;
        position = QPoint(anchor.left(), onTop ? above : below);
        break;
    }
    }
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
