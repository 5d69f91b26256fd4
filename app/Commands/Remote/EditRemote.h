#pragma once

#include "Git/Remotes/Remote.h"

namespace krel {

class RepositoryController;

// Shows the sheet that adds a remote (none given) or edits one, then refreshes the remotes.
class EditRemote {
public:
    void execute(RepositoryController* controller, RemotePtr remote = nullptr) const;
};

} // namespace krel
