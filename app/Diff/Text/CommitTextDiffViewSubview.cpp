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

void CommitTextDiffViewSubview::adoptStageBars()
{
    for (CommitDiffTextView* view : commitTextViews())
        view->stageBar()->setDelegate(this);
}

void CommitTextDiffViewSubview::diffSelectionToggleStage(CommitDiffTextView* textView)
{
    if (toggleStage_)
        toggleStage_(textView);
}

void CommitTextDiffViewSubview::diffSelectionStage(CommitDiffTextView* textView) { diffSelectionToggleStage(textView); }

void CommitTextDiffViewSubview::diffSelectionUnstage(CommitDiffTextView* textView) { diffSelectionToggleStage(textView); }

void CommitTextDiffViewSubview::diffSelectionDiscard(CommitDiffTextView* textView)
{
    if (discard_)
        discard_(textView);
}
