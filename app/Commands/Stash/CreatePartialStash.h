#pragma once

#include "Git/Status/ChangedFile.h"

#include <vector>

namespace krel {

class RepositoryController;

// Shows the sheet that stashes some of the changed files; the status is read again first.
class CreatePartialStash {
public:
    void execute(RepositoryController* controller, std::vector<ChangedFile> files) const;
};

} // namespace krel
