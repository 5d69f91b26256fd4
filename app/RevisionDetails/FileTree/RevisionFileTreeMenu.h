#pragma once

#include "Git/History/FileTreeItem.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/Sha.h"

class QMenu;

namespace krel {

class RepositoryController;

// The File Tree tab's context menu for one entry of the revision `sha`.
void fillRevisionFileTreeMenu(QMenu* menu, RepositoryController* controller, const GitModulePtr& gitModule,
                              const Sha& sha, const FileTreeItem& item);

} // namespace krel
