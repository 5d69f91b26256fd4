#pragma once

#include "Git/Conflicts/MergeConflictView.h"

class MergeSourceTextView;

// Where a source pane sends the user's choices; the panes never change the model themselves.
class MergeTextViewDelegate {
public:
    virtual ~MergeTextViewDelegate() = default;
    virtual void mergeTextViewAddLine(MergeSourceTextView* view, const MergeConflictView::Line& line) = 0;
    virtual void mergeTextViewRemoveLine(MergeSourceTextView* view, const MergeConflictView::Line& line) = 0;
    virtual void mergeTextViewAddChunk(MergeSourceTextView* view, const MergeConflictView::Chunk& chunk) = 0;
    virtual void mergeTextViewRemoveChunk(MergeSourceTextView* view, const MergeConflictView::Chunk& chunk) = 0;
};
