#pragma once

#include "GitValues/Revision.h"

#include <vector>

namespace krel {

class RepositoryController;

// "Save as Patch…" of one commit and "Save Commit Range as Patch…" of two: the sheet that
// writes them as patch files.
class SaveAsPatch {
public:
    void execute(RepositoryController* controller, const std::vector<RevisionPtr>& revisions) const;
};

} // namespace krel
