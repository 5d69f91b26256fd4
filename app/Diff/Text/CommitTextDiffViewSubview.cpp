/*
 * Spreads the staged and new-or-untracked flags over the text views and routes their requests to
 * two stored callbacks. The flags live in the views alone, so settings() reads them back from
 * there; without views they read as false and setting them has no effect.
 */
#include "Diff/Text/CommitTextDiffViewSubview.h"

#include "Diff/Text/CommitDiffTextView.h"

bool CommitTextDiffViewSubview::isStaged() const
{
    const auto views = commitTextViews();
    return !views.empty() && views.back()->isStaged();
}

void CommitTextDiffViewSubview::setIsStaged(bool staged)
{
    for (CommitDiffTextView* view : commitTextViews()) {
        view->setIsStaged(staged);
        // The flag alone does not change which buttons the bar shows.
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
    return {isStaged(), isNewOrUntracked(), toggleStage_, discard_};
}

void CommitTextDiffViewSubview::setSettings(const Settings& settings)
{
    setIsStaged(settings.staged);
    setIsNewOrUntracked(settings.newOrUntracked);
    toggleStage_ = settings.toggleStage;
    discard_ = settings.discard;
}

void CommitTextDiffViewSubview::connectLineActions()
{
    // The text views are children of this view, so their connections end before it does.
    for (CommitDiffTextView* view : commitTextViews()) {
        // The callback is looked up when the request arrives, so one set after connecting is used
        // as well; while none is set, the request is dropped.
        QObject::connect(view, &CommitDiffTextView::toggleStageRequested, view, [this, view] {
            if (toggleStage_)
                toggleStage_(view);
        });
        QObject::connect(view, &CommitDiffTextView::discardRequested, view, [this, view] {
            if (discard_)
                discard_(view);
        });
    }
}
