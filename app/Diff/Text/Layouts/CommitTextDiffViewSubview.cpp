/*
 * Reads and writes the stage state of a group of commit text views as one. Setters reach each view
 * that commitTextViews returns, while getters ask only the last one, the right side when there are
 * two. Nothing is cached here, so settings reports what that last view holds now.
 */
#include "Diff/Text/Layouts/CommitTextDiffViewSubview.h"

#include "Diff/Text/CommitDiffTextView.h"

namespace krel {

bool CommitTextDiffViewSubview::isStaged() const
{
    const auto views = commitTextViews();
    // An empty list reads as false instead of reaching back() on nothing.
    return !views.empty() && views.back()->isStaged();
}

void CommitTextDiffViewSubview::setIsStaged(bool staged)
{
    for (CommitDiffTextView* view : commitTextViews()) {
        view->setIsStaged(staged);
        view->updateStageBarButtons();
    }
}

bool CommitTextDiffViewSubview::isNewOrUntracked() const
{
    const auto views = commitTextViews();
    return !views.empty() && views.back()->isNewOrUntracked();
}

void CommitTextDiffViewSubview::setIsNewOrUntracked(bool value)
{
    for (CommitDiffTextView* view : commitTextViews())
        view->setIsNewOrUntracked(value);
}

CommitTextDiffViewSubview::Settings CommitTextDiffViewSubview::settings() const
{
    return {isStaged(), isNewOrUntracked()};
}

void CommitTextDiffViewSubview::setSettings(const Settings& settings)
{
    setIsStaged(settings.staged);
    setIsNewOrUntracked(settings.newOrUntracked);
}

} // namespace krel
