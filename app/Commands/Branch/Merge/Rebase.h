#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/GitPoint.h"
#include "Commands/RevisionRow.h"

namespace krel {

class SheetHost;

// Shows the rebase sheet for a branch onto a reference or a commit.
namespace Rebase {

void execute(SheetHost& host, std::shared_ptr<const Branch> branch, GitPointPtr rebaseOn);
// "Rebase '<current branch>' to Here…" for a row HEAD does not reach (or any row while the
// list is filtered): onto its first label, else its commit.
void addMenuItems(QMenu* menu, RepositoryController* controller, const RevisionRow& row);
const std::vector<CommandDescriptor>& quickLaunchCommands();

} // namespace Rebase

} // namespace krel
