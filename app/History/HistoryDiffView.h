#pragma once

#include "Diff/File/FileDiffView.h"

namespace krel {

// The history window's diff pane, which can also ask for a selection of two revisions.
class HistoryDiffView : public FileDiffView {
    Q_OBJECT
public:
    using FileDiffView::FileDiffView;

    // "Select two commits…" with the count selected.
    void showSelectionCount(int count);
};

} // namespace krel
