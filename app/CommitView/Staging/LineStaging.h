#pragma once

#include "Git/Diff/DiffContent.h"
#include "Git/Patch/Diff.h"
#include "GitValues/GitResult.h"

#include <functional>

namespace krel {

class CommitDiffTextView;

class RepositoryController;

// Staging, unstaging and discarding the lines selected (or the group of changes hovered) in the
// commit view's diff. The patch goes to git apply off the GUI thread, only while the file's diff,
// read again by `readAgain`, is still the one shown; then the file's status is read again (the
// whole status for a new or untracked file). Without a reader nothing is shown and nothing done.
namespace LineStaging {

using DiffReader = std::function<GitResult<DiffContentPtr>()>;

// Stages the lines of a diff of unstaged changes, unstages those of a diff of staged changes.
void toggleStage(krel::RepositoryController* controller, CommitDiffTextView* textView, const DiffReader& readAgain);
void unstageSelectedLines(krel::RepositoryController* controller, CommitDiffTextView* textView,
                          const DiffReader& readAgain);
// Asks first: the discarded lines cannot be brought back.
void discardSelectedLines(krel::RepositoryController* controller, CommitDiffTextView* textView,
                          const DiffReader& readAgain);

// Removed plus added lines; a replaced line counts twice.
int changedLineCount(const krel::Diff& diff);

} // namespace LineStaging

} // namespace krel
