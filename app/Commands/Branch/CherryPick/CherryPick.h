#pragma once

#include "Commands/RevisionRow.h"
#include "GitValues/Revision.h"

#include <vector>

namespace krel {

class SheetHost;

// Shows the cherry-pick sheet for commits in the order chosen; `firstRevisionParents` are the
// parents of the first one, which make it a merge when there are several.
namespace CherryPick {

void execute(SheetHost& host, std::vector<RevisionPtr> revisions, std::vector<Sha> firstRevisionParents);
// "Cherry-pick…" for several rows, enabled when none of them is a merge.
void addMenuItems(QMenu* menu, RepositoryController* controller, const std::vector<RevisionRow>& rows);

} // namespace CherryPick

} // namespace krel
