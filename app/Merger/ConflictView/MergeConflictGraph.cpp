/*
 * Paints the connector from two flags that its owner sets before calling update(): one horizontal
 * arm for each chosen side and a stem to the bottom edge.
 */
#include "Merger/ConflictView/MergeConflictGraph.h"

#include "Appearance/Theme.h"

#include <QPainter>

namespace krel {

MergeConflictGraph::MergeConflictGraph(QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(40);
}

void MergeConflictGraph::paintEvent(QPaintEvent*)
{
    // With neither side chosen the stem is left out too.
    if (!local && !remote)
        return;
    QPainter painter(this);
    painter.setPen(QPen(Theme::shared().mergeConflictBorderColor.color(palette()), 1));
    const qreal middle = width() / 2.0;
    const qreal top = height() / 2.0;
    if (remote)
        painter.drawLine(QPointF(0, top), QPointF(middle, top));
    if (local)
        painter.drawLine(QPointF(width(), top), QPointF(middle, top));
    painter.drawLine(QPointF(middle, top), QPointF(middle, height()));
}

} // namespace krel
