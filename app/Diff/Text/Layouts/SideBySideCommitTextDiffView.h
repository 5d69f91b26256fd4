#pragma once

#include "Diff/Text/Layouts/CommitTextDiffViewSubview.h"
#include "Diff/Text/Layouts/SideBySideTextDiffView.h"

namespace krel {

// The commit view's side-by-side diff: the two sides know each other, so that a group of changes
// hovered on either side stands for its deleted and its added lines together.
class SideBySideCommitTextDiffView : public SideBySideTextDiffView, public CommitTextDiffViewSubview {
    Q_OBJECT
public:
    explicit SideBySideCommitTextDiffView(bool hasVerticalScroller, QWidget* parent = nullptr);

    std::vector<CommitDiffTextView*> commitTextViews() const override;
};

} // namespace krel
