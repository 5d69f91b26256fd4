/*
 * Gathers the Tab stops of the visible panes into one list, ordered by position inside each pane,
 * then steps one place from the given widget and wraps at the ends. The list is built anew on each
 * call, so controls moved, hidden or added since the last one count.
 */
#include "Widgets/Layout/ReadingOrder.h"

#include "Widgets/Layout/PaneFocusCycle.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace krel {

QWidget* nextInReadingOrder(const QList<QWidget*>& panes, const QWidget* from, bool forward)
{
    std::vector<QWidget*> stops;
    for (QWidget* pane : panes) {
        if (!pane || !pane->isVisible())
            continue;
        const size_t first = stops.size();
        for (QWidget* widget = pane;; widget = widget->nextInFocusChain()) {
            if ((widget == pane || pane->isAncestorOf(widget)) && PaneFocusCycle::takesKeys(widget))
                stops.push_back(widget);
            if (widget->nextInFocusChain() == pane)
                break;
        }
        // Inside a pane, line by line: a bar's buttons above its list come before it, and controls
        // of unequal heights side by side go left to right.
        const auto place = [pane](const QWidget* widget) { return QRect(widget->mapTo(pane, QPoint()), widget->size()); };
        const auto begin = stops.begin() + std::ptrdiff_t(first);
        std::stable_sort(begin, stops.end(), [&](const QWidget* a, const QWidget* b) {
            return place(a).center().y() < place(b).center().y();
        });
        // A row is every control whose middle is not below the bottom of its first one; the sort
        // by middles puts these next to each other. If the first ends at 29, a middle at 20 joins
        // it and one at 35 starts the next row.
        for (auto row = begin; row != stops.end();) {
            const int bottom = place(*row).bottom();
            const auto end = std::find_if(row, stops.end(), [&](const QWidget* widget) { return place(widget).center().y() > bottom; });
            std::stable_sort(row, end, [&](const QWidget* a, const QWidget* b) { return place(a).x() < place(b).x(); });
            row = end;
        }
    }
    const auto at = std::find(stops.begin(), stops.end(), from);
    if (at == stops.end())
        return nullptr;
    const size_t index = size_t(at - stops.begin());
    const size_t count = stops.size();
    // With a single stop this is the given widget itself.
    return stops[forward ? (index + 1) % count : (index + count - 1) % count];
}

} // namespace krel
