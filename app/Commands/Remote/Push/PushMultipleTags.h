#pragma once

#include "Git/Refs/Tag.h"
#include "Git/Remotes/Remote.h"

namespace krel {

class RepositoryController;

// Shows the sheet that pushes several tags to a remote.
class PushMultipleTags {
public:
    void execute(RepositoryController* controller, RemotePtr remote, std::vector<TagPtr> tags) const;
};

} // namespace krel
