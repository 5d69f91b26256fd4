#pragma once

#include "Commands/RevisionRow.h"
#include "GitValues/Revision.h"

#include <vector>

namespace krel {

class RepositoryController;

// Shows the cherry-pick sheet for commits in the order chosen; `firstRevisionParents` are the
// parents of the first one, which make it a merge when there are several.
class CherryPick {
public:
    void execute(RepositoryController* controller, std::vector<RevisionPtr> revisions,
                 std::vector<Sha> firstRevisionParents) const;
    // "Cherry-pick…" for several rows, enabled when none of them is a merge.
    void addMenuItems(QMenu* menu, RepositoryController* controller, const std::vector<RevisionRow>& rows) const;
};

} // namespace krel
