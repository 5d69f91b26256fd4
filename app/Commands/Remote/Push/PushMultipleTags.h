#pragma once

#include "Commands/CommandSheets.h"

namespace krel {

class RepositoryController;

// Shows the sheet that pushes several tags to a remote.
class PushMultipleTags {
public:
    void execute(RepositoryController* controller, RemotePtr remote, std::vector<TagPtr> tags) const;
};

} // namespace krel
