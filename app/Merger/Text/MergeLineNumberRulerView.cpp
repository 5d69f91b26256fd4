/*
 * Draws the numbers beside a merge pane and lets the mouse pick single lines of a side. Rows
 * become model lines through the pane's lineAtRow(), and the type of a line's origin decides
 * whether it can be chosen. The ruler stores only the hovered row; what is chosen is read from the
 * model at each drawing. A press goes to the source pane, which sends out the request, and a
 * repaint then shows the outcome.
 */
#include "Merger/Text/MergeLineNumberRulerView.h"

#include "Merger/Text/MergeSourceTextView.h"
#include "Merger/Text/MergeTextView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <cmath>

namespace krel {

MergeLineNumberRulerView::MergeLineNumberRulerView(MergeTextView* textView)
    : LineNumberRulerView(textView)
{
    setMouseTracking(true);
}

// The cast rests on the constructor, which accepts nothing but a MergeTextView.
MergeTextView* MergeLineNumberRulerView::mergeTextView() const { return static_cast<MergeTextView*>(textView()); }

bool MergeLineNumberRulerView::isSourcePane() const
{
    return mergeTextView()->mode() != MergeConflictPart::merged && qobject_cast<MergeSourceTextView*>(textView());
}

const MergeConflictView::Line* MergeLineNumberRulerView::selectableLineAt(int row) const
{
    const MergeConflictView::Line* line = mergeTextView()->lineAtRow(row);
    return line && dynamic_cast<const MergeConflict::SelectableLine*>(line->origin.get()) ? line : nullptr;
}

bool MergeLineNumberRulerView::isConflictLine(int row) const
{
    const MergeConflictView::Line* line = selectableLineAt(row);
    if (!line)
        return false;
    // The parent is held weakly: when it is gone, lock() gives null, the cast gives null too, and
    // the row counts as no conflict line.
    const auto parent = line->origin->parentChunk.lock();
    return dynamic_cast<const MergeConflict::ConflictChunk*>(parent.get());
}

bool MergeLineNumberRulerView::isLineSelected(int row) const
{
    if (!isConflictLine(row))
        return false;
    // The static_cast needs the check above, which has already found a SelectableLine at this row.
    return static_cast<const MergeConflict::SelectableLine*>(mergeTextView()->lineAtRow(row)->origin.get())->isSelected;
}

void MergeLineNumberRulerView::updateRulerThickness()
{
    if (!needsUpdateRulerThickness())
        return;
    clearNeedsUpdateRulerThickness();
    totalNumberOfDigits_ = std::max(numberOfDigits(mergeTextView()->largestLineNumber()), minNumberOfDigits);
    // Padding counts on both sides: 4 digits at 7.5 each need 30 + 16 = 46, unless the minimum is
    // larger.
    const int thickness = int(std::ceil(std::max(charWidth() * totalNumberOfDigits_ + 2 * padding, minVerticalThickness)));
    if (thickness != this->thickness())
        setThickness(thickness);
}

void MergeLineNumberRulerView::drawMarker(QPainter& painter, qreal top, const QColor& color) const
{
    // A tag pointing at the text: a bar with a point at its right end.
    const qreal right = thickness() - 6;
    // With a thickness of 46 the body runs from 4 to 40 and the tip ends at 45, just inside the
    // ruler.
    const qreal height = mergeTextView()->lineHeight();
    QPainterPath path;
    path.moveTo(4, top + 1);
    path.lineTo(right, top + 1);
    path.lineTo(right + 5, top + height / 2);
    path.lineTo(right, top + height - 1);
    path.lineTo(4, top + height - 1);
    path.closeSubpath();
    painter.fillPath(path, color);
}

void MergeLineNumberRulerView::drawLineNumber(QPainter& painter, int row, qreal baseline)
{
    painter.save();
    const MergeTextView* view = mergeTextView();
    // rowTop() counts from the top of the document, so the scroll offset comes off before drawing.
    const qreal top = view->rowTop(row) - view->verticalScrollBar()->value();
    if (isSourcePane()) {
        const QColor accent = palette().color(QPalette::Highlight);
        bool marked = false;
        if (mouseOverItem_ == row) {
            QColor half = accent;
            half.setAlphaF(0.5);
            drawMarker(painter, top, half);
            marked = true;
        }
        // Drawn after the hover marker and at full strength, so a chosen row looks chosen under
        // the mouse too.
        if (isLineSelected(row)) {
            drawMarker(painter, top, accent);
            marked = true;
        }
        if (marked)
            painter.setPen(Qt::white);
    }
    // Zero stands for a row without a number, such as an alignment row.
    if (const int number = view->lineNumber(row))
        drawNumber(painter, number, thickness() - padding, baseline);
    painter.restore();
}

int MergeLineNumberRulerView::rowAt(QPointF position) const
{
    return textView()->rowAt(position.y() + textView()->verticalScrollBar()->value());
}

void MergeLineNumberRulerView::mouseMoveEvent(QMouseEvent* event)
{
    if (!isSourcePane() || !mergeTextView()->mergeConflictView())
        return;
    const int row = rowAt(event->position());
    // Hovering marks conflict lines only, whereas a press also accepts a side's lines outside a
    // conflict.
    const std::optional<int> over = isConflictLine(row) ? std::optional(row) : std::nullopt;
    if (over != mouseOverItem_) {
        mouseOverItem_ = over;
        update();
    }
}

void MergeLineNumberRulerView::leaveEvent(QEvent* event)
{
    LineNumberRulerView::leaveEvent(event);
    if (mouseOverItem_) {
        mouseOverItem_.reset();
        update();
    }
}

void MergeLineNumberRulerView::mousePressEvent(QMouseEvent* event)
{
    auto* source = qobject_cast<MergeSourceTextView*>(textView());
    // isSourcePane() makes the same cast as above, so source is not null once it has answered
    // true; keep it ahead of the use of source.
    if (event->button() != Qt::LeftButton || !isSourcePane() || !source->mergeConflictView())
        return;
    // Any line of a side may be taken or dropped, also one git merged by itself; shared lines
    // are not a side's.
    const MergeConflictView::Line* line = selectableLineAt(rowAt(event->position()));
    if (!line)
        return;
    source->toggleLine(*line);
    update();
}

} // namespace krel
