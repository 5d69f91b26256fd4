#pragma once

#include "Commands/RevisionRow.h"
#include "GitValues/Revision.h"

class QMenu;

namespace krel {

class RepositoryController;
class SheetHost;

// Moves the checked-out branch (or a detached HEAD) to a commit through the reset sheet.
namespace ResetBranch {

// "Reset '<branch>' to Here…" (or "Reset HEAD to Here…") for a row other than HEAD's.
void addMenuItems(QMenu* menu, RepositoryController* controller, const RevisionRow& row);
void execute(SheetHost& host, RevisionPtr revision);

} // namespace ResetBranch

} // namespace krel
