#pragma once

#include "Git/Patch/Diff.h"

namespace krel {

class CommitDiffTextView;

class RepositoryController;

// Staging, unstaging and discarding the lines selected (or the group of changes hovered) in the
// commit view's diff. The patch goes to git apply off the GUI thread; then the file's status is
// read again (the whole status for a new or untracked file).
namespace LineStaging {

// Stages the lines of a diff of unstaged changes, unstages those of a diff of staged changes.
void toggleStage(krel::RepositoryController* controller, CommitDiffTextView* textView);
void unstageSelectedLines(krel::RepositoryController* controller, CommitDiffTextView* textView);
// Asks first: the discarded lines cannot be brought back.
void discardSelectedLines(krel::RepositoryController* controller, CommitDiffTextView* textView);

// Removed plus added lines; a replaced line counts twice.
int changedLineCount(const krel::Diff& diff);

} // namespace LineStaging

} // namespace krel
