/*
 * Swaps in a placeholder asking for two commits; the count goes into its subtitle, as in "3
 * commits selected".
 */
#include "History/HistoryDiffView.h"

#include "Widgets/Views/FallbackView.h"

namespace krel {

void HistoryDiffView::showSelectionCount(int count)
{
    FallbackView* view = showPlaceholder();
    view->setTitle(QStringLiteral("Select two commits to see difference between them"));
    view->setSubtitle(QString::number(count) + QStringLiteral(" commits selected"));
}

} // namespace krel
