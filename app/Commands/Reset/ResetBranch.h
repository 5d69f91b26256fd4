#pragma once

#include "Commands/RevisionRow.h"
#include "GitValues/Revision.h"

class QMenu;

namespace krel {

class RepositoryController;

// Moves the checked-out branch (or a detached HEAD) to a commit through the reset sheet.
class ResetBranch {
public:
    // "Reset '<branch>' to Here…" (or "Reset HEAD to Here…") for a row other than HEAD's.
    void addMenuItems(QMenu* menu, RepositoryController* controller, const RevisionRow& row) const;
    void execute(RepositoryController* controller, RevisionPtr revision) const;
};

} // namespace krel
