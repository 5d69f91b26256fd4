#pragma once

#include "Git/Diff/DiffContent.h"

class QWidget;

namespace krel {

class RepositoryController;

// The controls of an unmerged file shown in the commit view; none without a status.
QWidget* makeMergeConflictView(RepositoryController* controller, const DiffContentPtr& content, bool isResolved);

} // namespace krel
