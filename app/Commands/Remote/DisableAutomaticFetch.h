#pragma once

#include "Git/Remotes/Remote.h"

namespace krel {

class RepositoryController;

// Switches the background fetch of a remote off, or back on.
class DisableAutomaticFetch {
public:
    void execute(RepositoryController* controller, RemotePtr remote) const;
};

} // namespace krel
