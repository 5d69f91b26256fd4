/*
 * An application-wide event filter turns off Tab navigation in item views that select whole rows,
 * at the moment each is polished.
 */
#include "Widgets/Accessibility/TabLeavesRowLists.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>

namespace krel::accessibility {

namespace {

class TabLeavesRowLists : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Polished as it is first shown, once its selection is set up.
        if (event->type() == QEvent::Polish)
            if (auto* list = qobject_cast<QAbstractItemView*>(watched); list && list->selectionBehavior() == QAbstractItemView::SelectRows)
                list->setTabKeyNavigation(false);
        // The event is only observed: the view still gets its own polish event.
        return false;
    }
};

} // namespace

void letTabLeaveRowLists()
{
    // The initializer of the static runs once, so a second call adds no second filter. The filter
    // is a child of qApp, which has to exist by then.
    static TabLeavesRowLists* const installed = [] {
        auto* filter = new TabLeavesRowLists(qApp);
        qApp->installEventFilter(filter);
        return filter;
    }();
    Q_UNUSED(installed);
}

} // namespace krel::accessibility
