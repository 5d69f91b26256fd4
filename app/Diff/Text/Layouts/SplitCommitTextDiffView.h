#pragma once

#include "Diff/Text/Layouts/CommitTextDiffViewSubview.h"
#include "Diff/Text/Layouts/SplitTextDiffView.h"

namespace krel {

// The commit view's unified diff, whose lines and groups of changes are staged, unstaged and
// discarded.
class SplitCommitTextDiffView : public SplitTextDiffView, public CommitTextDiffViewSubview {
    Q_OBJECT
public:
    explicit SplitCommitTextDiffView(bool hasVerticalScroller, QWidget* parent = nullptr);

    std::vector<CommitDiffTextView*> commitTextViews() const override;
};

} // namespace krel
