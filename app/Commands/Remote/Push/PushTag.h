#pragma once

#include "Git/Refs/Tag.h"
#include "Git/Remotes/Remote.h"

namespace krel {

class RepositoryController;

// Shows the sheet that pushes one tag to a remote.
class PushTag {
public:
    void execute(RepositoryController* controller, TagPtr tag, RemotePtr remote = nullptr) const;
};

} // namespace krel
