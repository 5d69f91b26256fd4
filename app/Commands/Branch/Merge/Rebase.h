#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/GitPoint.h"
#include "Commands/RevisionRow.h"

namespace krel {

class RepositoryController;

// Shows the rebase sheet for a branch onto a reference or a commit.
class Rebase {
public:
    void execute(RepositoryController* controller, std::shared_ptr<const Branch> branch, GitPointPtr rebaseOn) const;
    // "Rebase '<current branch>' to Here…" for a row HEAD does not reach (or any row while the
    // list is filtered): onto its first label, else its commit.
    void addMenuItems(QMenu* menu, RepositoryController* controller, const RevisionRow& row) const;
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
