#pragma once

#include "Commands/CommandDescriptor.h"
#include "Git/Refs/GitPoint.h"
#include "Git/Refs/Tag.h"
#include "Git/Remotes/Remote.h"

namespace krel {

class RepositoryController;

// Shows the sheet that creates a tag at a point: the given one, else the current branch, else
// the HEAD commit; afterwards the tagged commit is selected.
class CreateTag {
public:
    void execute(RepositoryController* controller, GitPointPtr revision = nullptr) const;
    void showCreateTagSheet(RepositoryController* controller, QList<TagPtr> tags, std::vector<RemotePtr> remotes,
                            GitPointPtr gitPoint) const;
    static const std::vector<CommandDescriptor>& quickLaunchCommands();
};

} // namespace krel
