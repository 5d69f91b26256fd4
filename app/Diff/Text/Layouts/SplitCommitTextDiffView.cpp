/*
 * Has the base class build its one text view as a CommitDiffTextView, which makes the cast in
 * commitTextViews valid.
 */
#include "Diff/Text/Layouts/SplitCommitTextDiffView.h"

#include "Diff/Text/CommitDiffTextView.h"

namespace krel {

SplitCommitTextDiffView::SplitCommitTextDiffView(bool hasVerticalScroller, QWidget* parent)
    : SplitTextDiffView(hasVerticalScroller, true, parent)
{
}

std::vector<CommitDiffTextView*> SplitCommitTextDiffView::commitTextViews() const
{
    return {static_cast<CommitDiffTextView*>(textView())};
}

} // namespace krel
