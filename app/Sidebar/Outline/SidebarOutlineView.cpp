/*
 * Tracks the row under the pointer and turns presses on the buttons drawn in it into
 * cellButtonClicked. What a row holds is not stored here: cellAt asks the owner by signal each
 * time, and drawing, hit testing and tool tips all go through it. setHoveredIndex is the one
 * method that sets the hovered row, and it repaints both the row left and the row entered.
 */
#include "Sidebar/Outline/SidebarOutlineView.h"

#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

namespace krel {

namespace {

constexpr SidebarCell::Button allButtons[] = {SidebarCell::Button::pin, SidebarCell::Button::filter,
                                              SidebarCell::Button::hide};

} // namespace

SidebarOutlineView::SidebarOutlineView(QWidget* parent) : InputEventHandlerTreeView(parent)
{
    setUniformRowHeights(true);
    setHeaderHidden(true);
    // Without tracking, move events come only with a mouse button held down, and the hovered row
    // would not follow the pointer.
    setMouseTracking(true);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setFrameShape(QFrame::NoFrame);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &SidebarOutlineView::updateHover);
}

SidebarCell SidebarOutlineView::cellAt(const QModelIndex& index) const
{
    SidebarCell cell;
    emit cellRequested(index, &cell);
    return cell;
}

QRect SidebarOutlineView::buttonRect(const QModelIndex& index, SidebarCell::Button button) const
{
    if (!index.isValid())
        return {};
    const QRect row = visualRect(index);
    // The rectangle runs to the viewport's right edge like the row in SidebarCellDelegate::paint,
    // and the hover state is passed on because it decides which buttons have a place.
    return cellAt(index).buttonRect(QRect(row.left(), row.top(), viewport()->width() - row.left(), row.height()), button,
                                    hoveredIndex_ == index);
}

std::optional<SidebarCell::Button> SidebarOutlineView::buttonAt(const QModelIndex& index, const QPoint& position) const
{
    for (SidebarCell::Button button : allButtons) {
        if (buttonRect(index, button).contains(position))
            return button;
    }
    return std::nullopt;
}

void SidebarOutlineView::setHoveredIndex(const QModelIndex& index)
{
    if (hoveredIndex_ == index)
        return;
    // Copied before the assignment, or the row just left could not be repainted without its hover
    // buttons.
    const QModelIndex previous = hoveredIndex_;
    hoveredIndex_ = index;
    if (previous.isValid())
        update(previous);
    if (index.isValid())
        update(index);
}

void SidebarOutlineView::updateHover()
{
    // A scroll carries no pointer position, so the cursor itself is read; outside the viewport no
    // row is hovered.
    const QPoint position = viewport()->mapFromGlobal(QCursor::pos());
    setHoveredIndex(viewport()->rect().contains(position) && isVisible() ? indexAt(position) : QModelIndex());
}

void SidebarOutlineView::mousePressEvent(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    const QModelIndex index = indexAt(position);
    // Comes before buttonAt: the pin has a place only in the hovered row, and a press can arrive
    // without a move ahead of it.
    setHoveredIndex(index);
    if (const auto button = buttonAt(index, position); button && event->button() == Qt::LeftButton) {
        // The press ends here and does not reach the base class, so pressing a button neither
        // selects the row nor starts a drag.
        emit cellButtonClicked(index, *button, event->modifiers());
        event->accept();
        return;
    }
    InputEventHandlerTreeView::mousePressEvent(event);
}

void SidebarOutlineView::keyPressEvent(QKeyEvent* event)
{
    // The arrows only walk the outline; Return is the keyboard's click on the chosen rows.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier
        && selectionModel()->hasSelection()) {
        emit selectionActivated();
        return;
    }
    InputEventHandlerTreeView::keyPressEvent(event);
}

void SidebarOutlineView::mouseMoveEvent(QMouseEvent* event)
{
    setHoveredIndex(indexAt(event->position().toPoint()));
    InputEventHandlerTreeView::mouseMoveEvent(event);
}

void SidebarOutlineView::leaveEvent(QEvent* event)
{
    setHoveredIndex({});
    InputEventHandlerTreeView::leaveEvent(event);
}

bool SidebarOutlineView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Leave:
        setHoveredIndex({});
        break;
    case QEvent::Enter:
        updateHover();
        break;
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (const auto button = buttonAt(index, help->pos()); button) {
            // The rectangle makes Qt take the tip down once the pointer leaves the button;
            // returning true keeps the row's own tip from being shown instead.
            QToolTip::showText(help->globalPos(), cellAt(index).buttonToolTip(*button), viewport(),
                               buttonRect(index, *button));
            return true;
        }
        break;
    }
    default:
        break;
    }
    return InputEventHandlerTreeView::viewportEvent(event);
}

bool SidebarOutlineView::isForeignDrag(const QDropEvent* event) const
{
    // A drag with no source widget does not count as foreign and goes on to the base class.
    return event->source() && event->source() != this;
}

void SidebarOutlineView::dragEnterEvent(QDragEnterEvent* event)
{
    if (isForeignDrag(event)) {
        event->ignore();
        return;
    }
    InputEventHandlerTreeView::dragEnterEvent(event);
}

void SidebarOutlineView::dragMoveEvent(QDragMoveEvent* event)
{
    if (isForeignDrag(event)) {
        event->ignore();
        return;
    }
    InputEventHandlerTreeView::dragMoveEvent(event);
}

void SidebarOutlineView::dropEvent(QDropEvent* event)
{
    if (isForeignDrag(event)) {
        event->ignore();
        return;
    }
    InputEventHandlerTreeView::dropEvent(event);
}

} // namespace krel
