#include "Widgets/Views/ScrollBarOverlay.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

namespace krel {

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
    // The strip follows the bar's size. It is repainted with the bar as its child; asking for
    // that on each of the bar's repaints repainted the bar beneath it again, without end.
    if (strip_ && watched == area_->verticalScrollBar() && event->type() == QEvent::Resize)
        strip_->setGeometry(area_->verticalScrollBar()->rect());
    return QObject::eventFilter(watched, event);
}

} // namespace krel
