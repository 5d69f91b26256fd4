#pragma once

#include "Git/Remotes/Remote.h"

namespace krel {

class RepositoryController;

// Asks, then deletes a remote with its remote-tracking branches.
class RemoveRemote {
public:
    void execute(RepositoryController* controller, RemotePtr remote) const;
};

} // namespace krel
