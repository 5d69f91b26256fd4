#pragma once

#include "CoreBindings/Files/BtTreeItemList.h"
#include "Git/History/FileTreeItem.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QString>

#include <vector>

namespace krel::git::revisions {

// One folder of a revision's file tree, read from the object database: folders first, then
// files, then submodules, each group by name regardless of case.
// `sha` names a commit (its root folder) or a tree; `parentFolder` is that folder's path,
// empty for the root.
GitResult<std::vector<FileTreeItem>> fileTree(const GitModule& gitModule, const Sha& sha,
                                              const QString& parentFolder);
FileTreeItem toFileTreeItem(const BtTreeItemList::Entry& entry, const QString& parentFolder);

} // namespace krel::git::revisions
