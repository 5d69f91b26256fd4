/*
 * Sorts local branches for display and fills a combo box with them.
 */
#include "FlowSheets/GitFlowRepository.h"

#include "Appearance/Theme.h"
#include "Git/NumericCompare.h"

#include <QComboBox>

#include <algorithm>

namespace krel::gitflow {

// Takes the list by value and sorts that copy, so the caller's order is untouched; "feature/9"
// comes before "feature/10".
QList<std::shared_ptr<const LocalBranch>> sortedByName(QList<std::shared_ptr<const LocalBranch>> branches)
{
    std::stable_sort(branches.begin(), branches.end(), [](const auto& a, const auto& b) {
        return compareNumerically(a->name(), b->name(), Qt::CaseInsensitive) < 0;
    });
    return branches;
}

void fillBranchItems(QComboBox& popUp, const QList<std::shared_ptr<const LocalBranch>>& branches,
                     const QString& chosen, int fallback)
{
    popUp.clear();
    const QIcon icon = Theme::image(Theme::shared().resourceBranch);
    int selected = fallback;
    for (const auto& branch : branches) {
        if (branch->name() == chosen)
            selected = popUp.count();
        popUp.addItem(icon, branch->name());
    }
    // With no branches, a fallback of 0 fails the test 0 < 0 and nothing is selected, rather than
    // an index past the end.
    popUp.setCurrentIndex(selected < popUp.count() ? selected : -1);
}

} // namespace krel::gitflow
