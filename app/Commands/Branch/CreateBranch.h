#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/GitPoint.h"
#include "Commands/RevisionRow.h"

namespace krel {

class RepositoryController;

// Shows the sheet that creates a branch at a point: the given one, else the current branch,
// else the HEAD commit.
class CreateBranch {
public:
    void execute(RepositoryController* controller, GitPointPtr revision = nullptr) const;
    // "New Branch…" for one row, starting at its commit.
    void addMenuItems(QMenu* menu, RepositoryController* controller, const RevisionRow& row) const;
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
