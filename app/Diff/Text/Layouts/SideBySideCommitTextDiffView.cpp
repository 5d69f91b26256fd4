/*
 * Turns the base class's two text views into a linked pair of commit text views.
 */
#include "Diff/Text/Layouts/SideBySideCommitTextDiffView.h"

#include "Diff/Text/CommitDiffTextView.h"

namespace krel {

SideBySideCommitTextDiffView::SideBySideCommitTextDiffView(bool hasVerticalScroller, QWidget* parent)
    : SideBySideTextDiffView(hasVerticalScroller, true, parent)
{
    // The true passed to the base makes makeTextView build CommitDiffTextView objects, which is
    // what makes these casts valid.
    auto* left = static_cast<CommitDiffTextView*>(leftTextView());
    auto* right = static_cast<CommitDiffTextView*>(rightTextView());
    left->setSibling(right);
    right->setSibling(left);
}

std::vector<CommitDiffTextView*> SideBySideCommitTextDiffView::commitTextViews() const
{
    return {static_cast<CommitDiffTextView*>(leftTextView()), static_cast<CommitDiffTextView*>(rightTextView())};
}

} // namespace krel
