/*
 * Draws a subject cell in layers and turns a left press on a merge's commit point into a request
 * signal. The style paints the cell without its text, the graph painter adds the row's graph, and
 * the subject goes to the right of it. The view sets hoveredPoint and repaints the cell; painting
 * only reads it. Changing the list is left to the receivers of the signals.
 */
#include "RevisionList/RevisionSubjectDelegate.h"

#include "RevisionList/Graph/RevisionListGraphPainter.h"
#include "RevisionList/RevisionTableModel.h"
#include "RevisionList/RevisionTextDelegate.h"
#include "Widgets/TextViews/DecoratedText.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace krel {

void RevisionSubjectDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const DecoratedRevision* row = RevisionTableModel::decoratedRevision(index);
    const QString text = opt.text;
    // The text is kept aside and cleared, or the style would draw the subject under the graph as
    // well.
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    if (!row)
        return;
    RevisionListGraphPainter::State state;
    state.searchString = index.data(RevisionTableModel::ContextSearchStringRole).toString();
    state.isGraphPointMouseOver = hoveredPoint == index;
    painter->save();
    painter->setClipRect(option.rect, Qt::IntersectClip);
    RevisionListGraphPainter::paint(*painter, QRectF(option.rect), *row, state, option.palette);
    // The subject starts 2 pixels after the graph: an intrinsic width of 40 puts it 42 pixels from
    // the cell's left edge.
    const qreal left = RevisionListGraphPainter::intrinsicWidth(*row) + 2;
    const QRect textRect = option.rect.adjusted(int(left), 0, -2, 0);
    DecoratedText::commitSubject(text, RevisionTextDelegate::highlightString(index), index.data(RevisionTableModel::HasMoreLinesRole).toBool(),
                                 option.palette)
        .paint(*painter, textRect, opt.font, RevisionTextDelegate::textColor(option, index));
    painter->restore();
}

bool RevisionSubjectDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                          const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const DecoratedRevision* row = RevisionTableModel::decoratedRevision(index);
    if (!row)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (!mouse || mouse->button() != Qt::LeftButton)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // The point's rectangle is relative to the cell, so the pointer must be too: (30, 55) over a
    // cell at (0, 44) becomes (30, 11).
    const QPointF local = mouse->position() - QPointF(option.rect.topLeft());
    const bool overPoint = RevisionListGraphPainter::pointRect(*row, option.rect.height()).contains(local);
    if (event->type() == QEvent::MouseButtonPress && overPoint && RevisionListGraphPainter::isMerge(*row)) {
        // The sha is copied before the signal because a receiver may rebuild the rows; row is not
        // read after the emit.
        const Sha sha = row->revisionVisualGraph->sha(row->row);
        if (row->revisionVisualGraph->isCollapsed(row->row))
            emit mergeExpandRequested(sha);
        else
            emit mergeCollapseRequested(sha);
        return true;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace krel
