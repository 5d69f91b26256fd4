/*
 * Lays a strip widget over an area's vertical scroll bar. Switching it on makes the strip a child
 * of the bar and watches the bar's events, so the strip keeps its size and repaints with it;
 * switching it off hands the strip back to the area.
 */
#include "Widgets/ScrollBarOverlay.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

ScrollBarOverlay::ScrollBarOverlay(QAbstractScrollArea* area, QWidget* strip)
    : QObject(area), area_(area), strip_(strip)
{
    strip_->hide();
}

void ScrollBarOverlay::setOverBar(bool over)
{
    if (!strip_)
        return;
    QScrollBar* bar = area_->verticalScrollBar();
    if (over) {
        // Changing the parent hides a widget, so show() has to come after this.
        strip_->setParent(bar);
        strip_->setGeometry(bar->rect());
        strip_->show();
        bar->installEventFilter(this);
    } else {
        bar->removeEventFilter(this);
        strip_->hide();
        strip_->setParent(area_);
    }
}

bool ScrollBarOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // The strip follows the bar's size and its repaints.
    if (strip_ && watched == area_->verticalScrollBar()) {
        if (event->type() == QEvent::Resize)
            strip_->setGeometry(area_->verticalScrollBar()->rect());
        else if (event->type() == QEvent::Paint)
            strip_->update();
    }
    return QObject::eventFilter(watched, event);
}
