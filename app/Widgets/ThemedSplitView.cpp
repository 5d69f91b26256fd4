/*
 * Gives the splitter handles that fill themselves with one colour and are one pixel wide, so the
 * divider shows as a thin line.
 */
#include "Widgets/ThemedSplitView.h"

#include "Appearance/Theme.h"

#include <QPainter>

namespace {

// Looks the colour up at each paint, so a changed palette shows with the next repaint.
class Handle : public QSplitterHandle {
public:
    using QSplitterHandle::QSplitterHandle;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(rect(), Theme::shared().separatorColor.color(palette()));
    }
};

} // namespace

ThemedSplitView::ThemedSplitView(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    setHandleWidth(1);
}

QSplitterHandle* ThemedSplitView::createHandle() { return new Handle(orientation(), this); }
