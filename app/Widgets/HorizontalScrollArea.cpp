#include "Widgets/HorizontalScrollArea.h"

#include <QWheelEvent>

#include <cstdlib>

HorizontalScrollArea::HorizontalScrollArea(QWidget* parent, bool scrollsHorizontally)
    : QScrollArea(parent)
    , scrolls_(scrollsHorizontally)
{
}

void HorizontalScrollArea::wheelEvent(QWheelEvent* event)
{
    if (!scrolls_) {
        event->ignore(); // the parent scrolls
        return;
    }
    // The direction is decided when a gesture begins (or per step of a plain wheel) and kept
    // through the rest of the gesture and its momentum.
    const bool starts = event->phase() == Qt::ScrollBegin || event->phase() == Qt::NoScrollPhase;
    if (starts) {
        const QPoint delta = event->pixelDelta().isNull() ? event->angleDelta() : event->pixelDelta();
        horizontal_ = std::abs(delta.y()) < std::abs(delta.x());
    }
    if (horizontal_)
        QScrollArea::wheelEvent(event);
    else
        event->ignore();
}
