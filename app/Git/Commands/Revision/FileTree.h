#pragma once

#include "CoreBindings/Files/BtTreeItemList.h"
#include "Git/History/FileTreeItem.h"
#include "Git/Repository/GitModule.h"
#include "GitValues/GitResult.h"
#include "GitValues/Sha.h"

#include <QString>

#include <vector>

// One folder of a revision's file tree, read from the object database: folders first, then
// files, then submodules, each group by name regardless of case.
class GetRevisionFileTreeGitCommand {
public:
    // `sha` names a commit (its root folder) or a tree; `parentFolder` is that folder's path,
    // empty for the root.
    static krel::GitResult<std::vector<krel::FileTreeItem>> execute(const krel::GitModule& gitModule, const krel::Sha& sha,
                                                              const QString& parentFolder);
    static krel::FileTreeItem toFileTreeItem(const krel::BtTreeItemList::Entry& entry, const QString& parentFolder);
};
